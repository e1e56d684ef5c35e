#pragma once
// The print agent's commands: each agent looks at the command line and, when it is for it, carries
// it out. The exit codes tell a caller what happened.

#include <string>
#include <vector>

enum VkExitCode : int {
    kVkDone = 0,         // printed, or the user chose not to print
    kVkBadArguments = 2, // no agent took the command line
    kVkNoOfficeServer = 3,
    kVkOfficeFailed = 4, // the server could not open or print the document
};

class VkCommandAgent {
public:
    virtual ~VkCommandAgent() = default;
    // This agent, with the arguments taken, when they are for it; otherwise null.
    virtual VkCommandAgent* MatchArguments(const std::vector<std::string>& arguments) = 0;
    virtual VkExitCode Execute() = 0;
};
