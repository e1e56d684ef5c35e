#pragma once
// The print command: "-print [-show] [-confirm] [-autoclose] <path>" (switches in any case, in any
// order; the last argument not beginning with "-" is the path, other "-" arguments are ignored).
// It opens the document read-only in "Word.Application" (visible while opening with "-show"),
// optionally asks first, hides the server, prints one copy in the foreground, closes the document
// without saving and quits the server. A question answered with anything but Yes closes and quits
// too, so no invisible server stays behind.
//
// Main thread; one per run, made by the agent table. The registry and the boxes are borrowed.

#include <string>

#include "vk_command_agent.h"

class IMessageBox;
class ProgIdRegistry;

class VkPrintCommandAgent final : public VkCommandAgent {
public:
    VkPrintCommandAgent(const ProgIdRegistry& servers, IMessageBox& boxes) : m_servers(servers), m_boxes(boxes) {}

    // Taken when "-print" was given and the path is not empty and exists (a folder too).
    VkCommandAgent* MatchArguments(const std::vector<std::string>& arguments) override;
    VkExitCode Execute() override;

    const std::string& FilePath() const { return m_filePath; }
    bool Show() const { return m_show; }
    bool Confirm() const { return m_confirm; }
    // Accepted and kept; printing closes and quits in every case.
    bool AutoClose() const { return m_autoClose; }

private:
    const ProgIdRegistry& m_servers;
    IMessageBox& m_boxes;
    std::string m_filePath;
    bool m_autoClose = false;
    bool m_show = false;
    bool m_confirm = false;
};

// Runs the first agent that takes `arguments` (the command line after the program's name).
VkExitCode RunVkCommandAgents(const std::vector<std::string>& arguments, const ProgIdRegistry& servers,
                              IMessageBox& boxes);
