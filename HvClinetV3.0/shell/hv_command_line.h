#pragma once
// The client's command line: the switches start-up acts on, read from the arguments after the
// program path. Pure logic.

#include <string>
#include <vector>

// What the framework's parser makes of the automation switches (each after "/" or "-", compared
// without regard to case; the last one wins).
enum class HvShellCommand {
    FileNew,       // none of them
    AppRegister,   // Register, Regserver, RegisterPerUser, RegserverPerUser
    AppUnregister, // Unregister, Unregserver, UnregisterPerUser, UnregserverPerUser
};

struct HvCommandLine {
    // The arguments after the program path joined by single blanks: the text the switches below are
    // searched in, and what the page reads as the command line.
    std::string text;

    bool clearCache = false;    // "/clearCache" anywhere, case-sensitive
    bool subProcess = false;    // an argument that begins with "--type=" (case-sensitive), before
                                // the new-instance URL
    bool newInstance = false;   // "/NewInstance:" anywhere in the trimmed text, case-sensitive
    std::string newInstanceUrl; // the trimmed text after that switch

    bool runEmbedded = false;  // "Embedding"
    bool runAutomated = false; // "Automation"
    HvShellCommand shellCommand = HvShellCommand::FileNew;
};

HvCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// True when the automation switches make this a registration or unregistration run, which ends
// start-up before the cache folder is touched and without a window. An embedded or automated run
// always goes on.
bool IsRegistrationRun(const HvCommandLine& commandLine);
