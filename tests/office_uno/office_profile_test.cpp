// How the client's office suite is started: its pipe, its command line and its private settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <QTemporaryDir>

#include "office/uno/hv_office_profile.h"

TEST(OfficeProfile, PipeNamesCannotBeForeseen)
{
    // Another account must not be able to make the pipe first: 128 random bits, no name twice.
    std::set<std::string> names;
    // 100 names must all have the 9-character prefix "hvoffice_" followed by exactly 32 lowercase
    // hex digits. A set size of 100 proves no name repeated.
    for (int i = 0; i < 100; ++i) {
        const std::string name = HvOfficePipeName();
        EXPECT_TRUE(name.starts_with("hvoffice_")) << name;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 9), std::string::npos) << name;
        EXPECT_EQ(name.size(), 9u + 32) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 100u);
    // The pipe path is /tmp/OSL_PIPE_ followed by the uid, an underscore and the pipe name.
    EXPECT_EQ(HvOfficePipePath(1000, "hvoffice_ab"), "/tmp/OSL_PIPE_1000_hvoffice_ab");
}

TEST(OfficeProfile, CommandLineUsesThePrivateProfileAndPipe)
{
    HvOfficeStartOptions options;
    options.profileFolder = "/tmp/cache dir/office";
    options.pipeName = "hvoffice_1_2";
    const std::vector<std::string> windowed = HvOfficeArguments(options);
    const auto has = [](const std::vector<std::string>& args, const std::string& arg) {
        return std::find(args.begin(), args.end(), arg) != args.end();
    };
    // The space in the profile folder must be percent-encoded as %20 in the file URL given to
    // UserInstallation.
    EXPECT_TRUE(has(windowed, "-env:UserInstallation=file:///tmp/cache%20dir/office"));
    EXPECT_TRUE(has(windowed, "--accept=pipe,name=hvoffice_1_2;urp;StarOffice.ComponentContext"));
    for (const char* arg : {"--nologo", "--nodefault", "--norestore", "--nolockcheck"})
        EXPECT_TRUE(has(windowed, arg)) << arg;
    // --headless is added only when the option is set.
    EXPECT_FALSE(has(windowed, "--headless"));

    options.headless = true;
    EXPECT_TRUE(has(HvOfficeArguments(options), "--headless"));
}

TEST(OfficeProfile, SettingsSwitchOffWhatBlocksAutomation)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string error;
    // An earlier profile's settings are replaced, not merged.
    const std::string file = folder.filePath(QStringLiteral("user/registrymodifications.xcu")).toStdString();
    // The profile is written, junk is appended to the settings file, then the profile is written
    // again. An exact match with HvOfficeProfileSettings afterwards shows the file is replaced.
    ASSERT_TRUE(HvWriteOfficeProfile(folder.path().toStdString(), error)) << error;
    std::ofstream(file, std::ios::app) << "left over";
    ASSERT_TRUE(HvWriteOfficeProfile(folder.path().toStdString(), error)) << error;

    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    EXPECT_EQ(written.str(), HvOfficeProfileSettings());
    struct Row {
        const char* path;
        const char* name;
        const char* value;
    };
    const Row rows[] = {
        {"/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true"},
        {"/org.openoffice.Office.Common/Misc", "FirstRun", "false"},
        {"/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false"},
        {"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false"},
        {"/org.openoffice.Office.Recovery/AutoSave", "Enabled", "false"},
        {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "false"},
        {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3"},
        {"/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false"},
    };
    for (const Row& row : rows) {
        // Each setting must appear as an item with the given path, property name, value and
        // oor:op="fuse".
        const std::string item = std::string("<item oor:path=\"") + row.path + "\"><prop oor:name=\"" + row.name +
                                 "\" oor:op=\"fuse\"><value>" + row.value + "</value></prop></item>";
        EXPECT_NE(written.str().find(item), std::string::npos) << row.name;
    }
}

TEST(OfficeProfile, AnUnwritableFolderIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string blocker = folder.filePath(QStringLiteral("file")).toStdString();
    // A regular file stands where a folder is needed, so nothing can be created beneath it and the
    // write must fail with a message.
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(HvWriteOfficeProfile(blocker + "/profile", error));
    EXPECT_FALSE(error.empty());
}
