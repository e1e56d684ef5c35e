/*
 * Joins the arguments after the program path into one text and reads the switches from two places.
 * The automation flags and the sub-process marker come from each argument on its own; clearCache
 * and the new-instance URL come from searching the joined text. IsRegistrationRun then decides
 * from the parsed flags alone.
 */
#include "shell/hv_command_line.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The lengths must match first, so "Register" never matches "RegisterPerUser". Each byte goes
    // through unsigned char because tolower of a negative char is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool EqualsAnyNoCase(std::string_view flag, std::initializer_list<std::string_view> names)
{
    return std::any_of(names.begin(), names.end(), [flag](std::string_view n) { return EqualsNoCase(flag, n); });
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // The last non-blank always exists once a first one does. Example: "  a b " gives first 2 and
    // last 4, so "a b"; a text of blanks only gives an empty view.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void ParseFlag(std::string_view flag, HvCommandLine& line)
{
    // Each flag overwrites shellCommand, so "/Register /Unregister" ends as AppUnregister; unknown
    // flags change nothing.
    if (EqualsAnyNoCase(flag, {"Register", "Regserver", "RegisterPerUser", "RegserverPerUser"}))
        line.shellCommand = HvShellCommand::AppRegister;
    else if (EqualsAnyNoCase(flag, {"Unregister", "Unregserver", "UnregisterPerUser", "UnregserverPerUser"}))
        line.shellCommand = HvShellCommand::AppUnregister;
    else if (EqualsNoCase(flag, "Embedding"))
        line.runEmbedded = true;
    else if (EqualsNoCase(flag, "Automation"))
        line.runAutomated = true;
}

} // namespace

HvCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    constexpr std::string_view newInstanceSwitch = "/NewInstance:";
    HvCommandLine line;
    bool inNewInstanceUrl = false;
    for (const std::string& argument : arguments) {
        if (!line.text.empty())
            line.text += ' ';
        line.text += argument;
        if (!argument.empty() && (argument[0] == '/' || argument[0] == '-'))
            ParseFlag(std::string_view(argument).substr(1), line);
        // The browser starts its sub-processes with the type as an argument of its own; the same
        // text inside a page's URL does not make one.
        inNewInstanceUrl = inNewInstanceUrl || argument.find(newInstanceSwitch) != std::string::npos;
        // Once set, inNewInstanceUrl stays set, so the argument holding "/NewInstance:" and every
        // one after it are never taken for "--type=".
        if (!inNewInstanceUrl && argument.rfind("--type=", 0) == 0)
            line.subProcess = true;
    }

    // This is searched in the joined text, so it also matches inside a URL argument or a longer
    // word such as "/clearCacheNow".
    line.clearCache = line.text.find("/clearCache") != std::string::npos;

    const std::string_view trimmed = Trimmed(line.text);
    const size_t at = trimmed.find(newInstanceSwitch);
    if (at != std::string_view::npos) {
        line.newInstance = true;
        line.newInstanceUrl = std::string(trimmed.substr(at + newInstanceSwitch.size()));
    }
    return line;
}

bool IsRegistrationRun(const HvCommandLine& commandLine)
{
    if (commandLine.runEmbedded || commandLine.runAutomated)
        return false;
    return commandLine.shellCommand != HvShellCommand::FileNew;
}
