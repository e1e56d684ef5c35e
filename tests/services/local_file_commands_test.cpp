/*
 * Checks how a filter text of bar-separated description and pattern pairs is split for the open
 * file dialog, and how a chosen file is answered. The scripted dialog gives back its queued
 * answers in turn and records the filter lists it was shown. The commands answer with JSON holding
 * a new braced id and the file's name, and keep the id's full path for PathOfFileId.
 */
#include <gtest/gtest.h>

#include <json/json.h>
#include <regex>

#include "services/hv_local_file_commands.h"
#include "support/scripted_open_file_dialog.h"

namespace {

struct FilterCase {
    const char* name;
    const char* text;
    std::vector<HvFileFilter> filters;
};

class FileFilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTable, ParsesDescriptionPatternPairs)
{
    EXPECT_EQ(ParseFileFilter(GetParam().text), GetParam().filters);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilterTable,
    testing::Values(FilterCase{"TwoEntries",
                               "Word 文档 (*.doc;*.docx)|*.doc;*.docx|所有文件 (*.*)|*.*||",
                               {{"Word 文档 (*.doc;*.docx)", {"*.doc", "*.docx"}}, {"所有文件 (*.*)", {"*"}}}},
                    FilterCase{"WithoutClosingBars", "Text|*.txt", {{"Text", {"*.txt"}}}},
                    FilterCase{"EndsAtTheFirstDoubleBar", "A|*.a||B|*.b||", {{"A", {"*.a"}}}},
                    FilterCase{"PatternsTrimmedEmptyOnesDropped", "A| *.a ; ;*.b |", {{"A", {"*.a", "*.b"}}}},
                    FilterCase{"DescriptionWithoutPatternDropped", "A|*.a|B", {{"A", {"*.a"}}}},
                    FilterCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileFilter, FormatsAQtNameFilter)
{
    // The patterns are joined with spaces inside parentheses after the description.
    EXPECT_EQ(FormatNameFilter({"Text", {"*.txt", "*.log"}}), "Text (*.txt *.log)");
}

// Upper-case hex in 8-4-4-4-12 groups within braces, 38 characters in all.
const std::regex kGuid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");

struct Reply {
    std::string id;
    std::string name;
};

Reply ParseReply(const std::string& json)
{
    Json::Value value;
    std::istringstream(json) >> value;
    // A member that is absent reads as empty text.
    return {value["id"].asString(), value["name"].asString()};
}

TEST(SelectLocalFiles, AnswersIdAndNameAndRecordsThePath)
{
    ScriptedOpenFileDialog dialog;
    HvLocalFileCommands commands(dialog);
    dialog.Answer("/home/u/报告 2024.pdf");

    const std::optional<std::string> json = commands.SelectLocalFiles("PDF|*.pdf||");
    ASSERT_TRUE(json);
    const Reply reply = ParseReply(*json);
    EXPECT_TRUE(std::regex_match(reply.id, kGuid)) << reply.id;
    // Exactly two members, no white space, non-ASCII written as it is.
    EXPECT_EQ(*json, R"({"id":")" + reply.id + R"(","name":"报告 2024.pdf"})");
    // The id maps back to the full path, while the reply carries only the file name.
    EXPECT_EQ(commands.PathOfFileId(reply.id), "/home/u/报告 2024.pdf");
    ASSERT_EQ(dialog.Shown().size(), 1u);
    // The dialog was shown once, with the parsed filter list.
    EXPECT_EQ(dialog.Shown()[0], (std::vector<HvFileFilter>{{"PDF", {"*.pdf"}}}));
}

TEST(SelectLocalFiles, NameWithQuoteBackslashAndNewlineIsEscaped)
{
    ScriptedOpenFileDialog dialog;
    HvLocalFileCommands commands(dialog);
    const std::string name = "a\"b\\c\nd.txt";
    dialog.Answer("/tmp/" + name);

    // An empty filter text still opens the dialog, with an empty filter list.
    const std::optional<std::string> json = commands.SelectLocalFiles("");
    ASSERT_TRUE(json);
    const Reply reply = ParseReply(*json);
    EXPECT_EQ(reply.name, name);
    EXPECT_EQ(*json, R"({"id":")" + reply.id + R"(","name":"a\"b\\c\nd.txt"})");
}

TEST(SelectLocalFiles, TwoSelectionsOfOneFileGiveTwoIds)
{
    ScriptedOpenFileDialog dialog;
    HvLocalFileCommands commands(dialog);
    dialog.Answer("/data/same.doc");
    dialog.Answer("/data/same.doc");

    const Reply first = ParseReply(commands.SelectLocalFiles("*|*||").value());
    const Reply second = ParseReply(commands.SelectLocalFiles("*|*||").value());
    // Each selection gets its own id even for the same path, and both ids stay mapped.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(commands.PathOfFileId(first.id), "/data/same.doc");
    EXPECT_EQ(commands.PathOfFileId(second.id), "/data/same.doc");
}

TEST(SelectLocalFiles, CancelGivesUndefinedAndRecordsNothing)
{
    ScriptedOpenFileDialog dialog;
    HvLocalFileCommands commands(dialog);
    dialog.Answer(std::nullopt);
    // A cancelled dialog answers nullopt and records no id, yet the dialog still counts as shown.
    EXPECT_EQ(commands.SelectLocalFiles("A|*.a||"), std::nullopt);
    EXPECT_EQ(commands.PathOfFileId(""), std::nullopt);
    EXPECT_EQ(dialog.Shown().size(), 1u);
}

} // namespace
