#include "office/uno/hv_office_profile.h"

#include <QByteArray>
#include <QUrl>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string HvOfficePipeName()
{
    // 128 bits from the system's random source: the pipe lives in the shared temporary folder, and a
    // name another account could foresee would let it take the pipe first.
    std::random_device random;
    std::string name = "hvoffice_";
    constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        const unsigned bits = random();
        for (int shift = 0; shift < 16; shift += 4)
            name += kDigits[(bits >> shift) & 0xf];
    }
    return name;
}

std::string HvOfficePipePath(unsigned userId, const std::string& pipeName)
{
    // Where the suite's runtime puts a pipe of this user (the first writable of its two folders).
    const char* folder = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return std::string(folder) + "/OSL_PIPE_" + std::to_string(userId) + "_" + pipeName;
}

std::string HvFindOfficeProgram()
{
    std::vector<fs::path> candidates;
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                candidates.push_back(fs::path(list.substr(start, end - start)) / "soffice");
            start = end + 1;
        }
    }
    candidates.push_back("/usr/lib/libreoffice/program/soffice");
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        const fs::path resolved = fs::canonical(candidate, ec);
        if (ec)
            continue;
        const fs::path binary = resolved.parent_path() / "soffice.bin";
        if (fs::is_regular_file(binary, ec))
            return binary.string();
    }
    return {};
}

namespace {

struct Setting {
    const char* path;
    const char* name;
    const char* value;
};

// Each value keeps a dialog or an unwanted action away from a suite driven by the client.
constexpr Setting kSettings[] = {
    // no first-start pages, tips or "what's new" bars
    {"/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true"},
    {"/org.openoffice.Setup/Product", "ooSetupLastVersion", "99.0"},
    {"/org.openoffice.Setup/Product", "LastTimeDonateShown", "2147483647"},
    {"/org.openoffice.Setup/Product", "LastTimeGetInvolvedShown", "2147483647"},
    {"/org.openoffice.Office.Common/Misc", "FirstRun", "false"},
    {"/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false"},
    // no document recovery and no autosave: a crashed suite starts clean
    {"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false"},
    {"/org.openoffice.Office.Recovery/AutoSave", "Enabled", "false"},
    // macros in downloaded documents never run: each of the client's loads forbids them, and where
    // a load does not, the highest level runs only those from trusted folders (there are none). The
    // switch that disables macros altogether stays off: with it, the suite answers each macro a
    // document tries to run (one bound to its opening) with a modal warning in the document's window.
    {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3"},
    {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "false"},
    // the documents are the client's own files in its private folder: no lock files beside them
    {"/org.openoffice.Office.Common/Misc", "UseLocking", "false"},
    // saving a .doc/.xls/.ppt keeps its format without asking
    {"/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false"},
};

} // namespace

std::string HvOfficeProfileSettings()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    for (const Setting& s : kSettings) {
        xml += std::string("<item oor:path=\"") + s.path + "\"><prop oor:name=\"" + s.name +
               "\" oor:op=\"fuse\"><value>" + s.value + "</value></prop></item>\n";
    }
    xml += "</oor:items>\n";
    return xml;
}

bool HvWriteOfficeProfile(const std::string& profileFolder, std::string& error)
{
    const fs::path user = fs::path(profileFolder) / "user";
    std::error_code ec;
    fs::create_directories(user, ec);
    if (ec) {
        error = "cannot create " + user.string() + ": " + ec.message();
        return false;
    }
    const fs::path file = user / "registrymodifications.xcu";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << HvOfficeProfileSettings();
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::string HvOfficeProfileUrl(const std::string& profileFolder)
{
    return QUrl::fromLocalFile(QString::fromStdString(profileFolder)).toEncoded().toStdString();
}

std::vector<std::string> HvOfficeArguments(const HvOfficeStartOptions& options)
{
    std::vector<std::string> args = {
        "-env:UserInstallation=" + HvOfficeProfileUrl(options.profileFolder),
        "--accept=" + HvOfficeConnectString(options.pipeName) + ";urp;StarOffice.ComponentContext",
        "--nologo",
        "--nodefault",
        "--norestore",
        "--nolockcheck",
    };
    if (options.headless)
        args.push_back("--headless");
    return args;
}

std::string HvOfficeConnectString(const std::string& pipeName)
{
    return "pipe,name=" + pipeName;
}
