/*
 * Checks, row by row, which start-up switches ParseCommandLine finds in a list of arguments and
 * whether IsRegistrationRun then holds. The arguments are joined by single blanks into one text.
 * /clearCache is found anywhere in that text, case-sensitively. A sub-process needs a whole
 * argument starting with --type=, and /NewInstance: takes the rest of the text, trimmed, as its
 * URL. Registration switches match whole arguments in any case, with a single / or -, and
 * -Embedding or /Automation keeps IsRegistrationRun false.
 */
#include <gtest/gtest.h>

#include "shell/hv_command_line.h"

namespace {

// One row of the table: the arguments plus every field expected from the parse, with `name` shown
// in test output.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool clearCache;
    bool subProcess;
    bool newInstance;
    std::string newInstanceUrl;
    bool registrationRun;
};

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, SwitchesAreFoundAsStartUpReadsThem)
{
    const Case& c = GetParam();
    const HvCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.clearCache, c.clearCache);
    EXPECT_EQ(line.subProcess, c.subProcess);
    EXPECT_EQ(line.newInstance, c.newInstance);
    EXPECT_EQ(line.newInstanceUrl, c.newInstanceUrl);
    EXPECT_EQ(IsRegistrationRun(line), c.registrationRun);
}

const Case kCases[] = {
    {"Plain", {}, false, false, false, "", false},
    {"ClearCache", {"/clearCache"}, true, false, false, "", false},
    {"ClearCacheInsideAnotherArgument", {"x/clearCachey"}, true, false, false, "", false},
    {"ClearCacheIsCaseSensitive", {"/clearcache"}, false, false, false, "", false},
    {"SubProcess", {"--type=renderer", "--lang=zh-CN"}, false, true, false, "", false},
    {"SubProcessIsCaseSensitive", {"--Type=renderer"}, false, false, false, "", false},
    {"SubProcessTypeOnlyAsAnArgumentOfItsOwn", {"x--type=renderer"}, false, false, false, "", false},
    {"TypeInsideTheNewInstanceUrlIsNoSubProcess",
     {"/NewInstance:http://h/p?a=--type=renderer"},
     false,
     false,
     true,
     "http://h/p?a=--type=renderer",
     false},
    {"TypeAfterTheNewInstanceSwitchBelongsToTheUrl",
     {"/NewInstance:http://h/p", "--type=renderer"},
     false,
     false,
     true,
     "http://h/p --type=renderer",
     false},
    {"NewInstanceWithUrl", {"/NewInstance:http://host/a?b=c%20d"}, false, false, true, "http://host/a?b=c%20d", false},
    {"NewInstanceTakesTheRestOfTheLine",
     {"/NewInstance:http://h/", "/clearCache"},
     true,
     false,
     true,
     "http://h/ /clearCache",
     false},
    {"NewInstanceAfterOtherText", {"-x", "/NewInstance:u"}, false, false, true, "u", false},
    {"NewInstanceUrlWithoutTheBlanksAroundTheLine",
     {" \t/NewInstance:http://x/", "\n"},
     false,
     false,
     true,
     "http://x/",
     false},
    {"NewInstanceIsCaseSensitive", {"/newinstance:u"}, false, false, false, "", false},
    {"Register", {"/Register"}, false, false, false, "", true},
    {"RegserverWithDashAnyCase", {"-REGSERVER"}, false, false, false, "", true},
    {"RegisterPerUser", {"/registerperuser"}, false, false, false, "", true},
    {"RegserverPerUser", {"-RegserverPerUser"}, false, false, false, "", true},
    {"Unregister", {"/Unregister"}, false, false, false, "", true},
    {"Unregserver", {"-unregserver"}, false, false, false, "", true},
    {"UnregisterPerUser", {"/UnregisterPerUser"}, false, false, false, "", true},
    {"UnregserverPerUser", {"-UnregserverPerUser"}, false, false, false, "", true},
    {"RegisterWithoutPrefixIsNoSwitch", {"Register"}, false, false, false, "", false},
    {"RegisterWithTwoDashesIsNoSwitch", {"--Register"}, false, false, false, "", false},
    {"RegisterWithSuffixIsNoSwitch", {"/Register:x"}, false, false, false, "", false},
    {"EmbeddedRunGoesOnDespiteRegister", {"/Register", "-Embedding"}, false, false, false, "", false},
    {"AutomatedRunGoesOn", {"/Automation", "/Unregister"}, false, false, false, "", false},
};

// Each row is named by its name field, so a failing row is reported by name.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLine, TextIsTheArgumentsJoinedByBlanksAndTheLastAutomationSwitchWins)
{
    // The blank inside "a b" is kept as is in the joined text, with no quoting.
    const HvCommandLine line = ParseCommandLine({"/Register", "a b", "/Unregister"});
    EXPECT_EQ(line.text, "/Register a b /Unregister");
    // /Register comes first and /Unregister later, so the later one sets shellCommand.
    EXPECT_EQ(line.shellCommand, HvShellCommand::AppUnregister);
    EXPECT_EQ(ParseCommandLine({"/Unregister", "/Register"}).shellCommand, HvShellCommand::AppRegister);
    // Embedding and Automation match in any case, unlike /clearCache and /NewInstance:.
    EXPECT_TRUE(ParseCommandLine({"-embedding"}).runEmbedded);
    EXPECT_TRUE(ParseCommandLine({"/AUTOMATION"}).runAutomated);
}

} // namespace
