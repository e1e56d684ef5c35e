#pragma once
// How the client starts its own office suite: a private profile whose settings keep the suite from
// showing anything that would block automation (first-start pages, document recovery, macro
// warnings, the keep-format question), and the command line that makes it accept UNO connections on
// a pipe of its own. Plain logic, no UNO.

#include <string>
#include <vector>

struct HvOfficeStartOptions {
    std::string program;       // the suite's binary (soffice.bin); see HvFindOfficeProgram
    std::string profileFolder; // the private profile (UserInstallation), e.g. under the cache folder
    std::string pipeName;      // see HvOfficePipeName
    bool headless = false;     // no windows at all (tests, no display)
    int connectTimeoutMs = 30000;
    int shutdownGraceMs = 10000; // how long an asked suite may take to end before it is killed
};

// A new pipe name for one client's suite: random, so that no other account can foresee it.
std::string HvOfficePipeName();
// The socket the suite's runtime makes for the pipe `pipeName` of the user `userId`.
std::string HvOfficePipePath(unsigned userId, const std::string& pipeName);

// The suite's binary next to the resolved "soffice" on PATH (or under the default install folder);
// empty when the suite is not installed.
std::string HvFindOfficeProgram();

// The settings file the suite reads from <profile>/user/registrymodifications.xcu.
std::string HvOfficeProfileSettings();
// Writes that file (creating the folders); false with `error` set when it cannot be written.
bool HvWriteOfficeProfile(const std::string& profileFolder, std::string& error);

// The profile folder as the suite names it (its UserInstallation).
std::string HvOfficeProfileUrl(const std::string& profileFolder);
// The command-line arguments (without the program).
std::vector<std::string> HvOfficeArguments(const HvOfficeStartOptions& options);
// The UNO connection string for the pipe ("pipe,name=...").
std::string HvOfficeConnectString(const std::string& pipeName);
