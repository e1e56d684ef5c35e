// The print agent: its command line, its sequence against the test word processor, and the program's
// exit codes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "support/recording_message_box.h"
#include "support/scratch_folder.h"
#include "test_word.h"
#include "vk_print_command_agent.h"

namespace {

// Each test gets a scratch folder with a document that has a non-ASCII name, a test word processor
// registered in a fresh registry, and a message box that records what it shows and answers as
// told.
struct PrintAgentTest : testing::Test {
    PrintAgentTest()
    {
        // The file must exist: the agent declines a missing path.
        std::ofstream(document) << "print me";
        word.Register(registry);
    }
    ScratchFolder scratch;
    std::filesystem::path folder = scratch.Path();
    std::string document = (folder / "通知.doc").string();
    DesktopWindowBoard windows;
    TestWord word{windows};
    ProgIdRegistry registry;
    RecordingMessageBox boxes;
};

TEST_F(PrintAgentTest, CommandLineTable)
{
    const std::string other = (folder / "other.doc").string();
    std::ofstream(other) << "x";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        bool taken;
        std::string path;
        bool show, confirm, autoClose;
    };
    // Each row gives arguments, whether the print agent takes them, and the path and switches it
    // then reports. Switches match in any case and position, the last path wins, and a trailing
    // empty argument or a missing file makes it decline. A folder passes, and unknown switches are
    // ignored.
    const std::vector<Row> rows = {
        {"plain", {"-print", document}, true, document, false, false, false},
        {"mixed case switches",
         {"-PRINT", "-Show", "-cOnFiRm", "-AutoClose", document},
         true,
         document,
         true,
         true,
         true},
        {"path first", {document, "-print"}, true, document, false, false, false},
        {"last path wins", {"-print", document, other}, true, other, false, false, false},
        {"trailing empty argument", {"-print", document, ""}, false, "", false, false, false},
        {"no -print", {"-show", document}, false, "", false, false, false},
        {"missing file", {"-print", (folder / "none.doc").string()}, false, "", false, false, false},
        {"a folder passes", {"-print", folder.string()}, true, folder.string(), false, false, false},
        {"unknown switch ignored", {"-print", "-copies", document}, true, document, false, false, false},
        {"nothing", {}, false, "", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VkPrintCommandAgent agent(registry, boxes);
        VkCommandAgent* taken = agent.MatchArguments(row.arguments);
        // Any result other than the agent itself counts as declined.
        EXPECT_EQ(taken == &agent, row.taken);
        if (!row.taken)
            continue;
        EXPECT_EQ(agent.FilePath(), row.path);
        EXPECT_EQ(agent.Show(), row.show);
        EXPECT_EQ(agent.Confirm(), row.confirm);
        EXPECT_EQ(agent.AutoClose(), row.autoClose);
    }
    // No agent takes arguments without -print, so the run ends with kVkBadArguments and no word
    // processor instance is started.
    EXPECT_EQ(RunVkCommandAgents({"-show", document}, registry, boxes), kVkBadArguments);
    EXPECT_TRUE(word.Instances().empty());
}

TEST_F(PrintAgentTest, SequenceWithYesNoAndNoQuestion)
{
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<MsgResult> answer;
        bool printed;
    };
    const std::vector<Row> rows = {
        {"no question", {"-print", document}, std::nullopt, true},
        {"shown, Yes", {"-print", "-show", "-confirm", document}, MsgResult::Yes, true},
        {"No", {"-print", "-confirm", document}, MsgResult::No, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The log is cleared for each row so Sequence covers only this run. The box record is not
        // cleared, so its size is taken before the run.
        word.Log()->Clear();
        if (row.answer)
            boxes.Answer(*row.answer);
        const size_t asked = boxes.Shown().size();
        EXPECT_EQ(RunVkCommandAgents(row.arguments, registry, boxes), kVkDone);

        // Only the "shown, Yes" row has "-show" as its second argument.
        const bool show = row.arguments.size() > 2 && row.arguments[1] == "-show";
        // The calls as the test word processor names them. Printing adds a second Application.23
        // and a Document.446, and every row closes the document and quits, "No" included.
        std::vector<std::string> expected{"Application.23", "Application.6", "Documents.19"};
        if (row.printed)
            expected.insert(expected.end(), {"Application.23", "Document.446"});
        expected.insert(expected.end(), {"Document.1105", "Application.1105"});
        EXPECT_EQ(word.Log()->Sequence(), expected);
        // Visible is "-1" when -show was given and "0" otherwise.
        EXPECT_EQ(word.Log()->CallsOf("Application", Word::Application::Visible)[0].args[0].value, show ? "-1" : "0");
        EXPECT_EQ(word.Log()->CallsOf("Documents", Word::Documents::Open)[0].args,
                  ByRefRecords(Word::OpenValues(ToUtf16(document), 1)));
        if (row.printed) {
            EXPECT_EQ(word.Log()->CallsOf("Document", Word::Document::PrintOut)[0].args,
                      ByRefRecords(Word::PrintOutValues()));
        }
        EXPECT_EQ(word.Log()->CallsOf("Document", Word::Document::Close)[0].args,
                  ByRefRecords(Word::SaveChangesValues(0, 0, 0)));
        EXPECT_EQ(word.Log()->CallsOf("Application", Word::Application::Quit)[0].args,
                  ByRefRecords(Word::SaveChangesValues(0, 0, 0)));
        EXPECT_TRUE(word.Last().QuitCalled());
        // Exactly one question is asked in each row that sets an answer, and none otherwise.
        EXPECT_EQ(boxes.Shown().size(), asked + (row.answer ? 1 : 0));
        if (row.answer) {
            EXPECT_EQ(boxes.Shown().back().text, "是否立即打印？");
            EXPECT_EQ(boxes.Shown().back().caption, "打印提示");
        }
    }
}

TEST_F(PrintAgentTest, FailuresEndWithTheirCodes)
{
    // Open fails with DISP_E_EXCEPTION carrying this code. The agent must end with
    // kVkOfficeFailed, show the code in lower-case hex, and still quit the word processor.
    word.Log()->FailOn("Documents", Word::Documents::Open, DISP_E_EXCEPTION, static_cast<HRESULT>(0x800A1436));
    EXPECT_EQ(RunVkCommandAgents({"-print", document}, registry, boxes), kVkOfficeFailed);
    EXPECT_EQ(boxes.Shown().back().text, "Error in Try..Catch was 0x800a1436");
    EXPECT_TRUE(word.Last().QuitCalled()); // not left running

    // An empty registry offers no word processor server, so the run ends with kVkNoOfficeServer
    // and its own box.
    ProgIdRegistry none;
    EXPECT_EQ(RunVkCommandAgents({"-print", document}, none, boxes), kVkNoOfficeServer);
    EXPECT_EQ(boxes.Shown().back().text, "打开word失败，请确认是否已经安装MSWORD！");
    EXPECT_EQ(boxes.Shown().back().caption, "系统提示");
}

// The program itself, without a display. Its suite is hidden from it in a mount namespace of its
// own (its binary covered by an empty device), as on a machine where the suite is not installed.
TEST_F(PrintAgentTest, ProgramExitCodes)
{
    const std::string program = std::string(std::getenv("HV_BINARY_DIR")) + "/VkOfficeAgent/VkOfficeAgent";
    const std::string log = (folder / "stderr.txt").string();
    const std::string withoutSuite = (folder / "without_suite.sh").string();
    // The script bind-mounts /dev/null over each soffice.bin found next to the standard path or
    // the one on PATH, then runs the rest of its command line.
    std::ofstream(withoutSuite) << "set -e\n"
                                   "for program in /usr/lib/libreoffice/program/soffice \"$(command -v soffice)\"; do\n"
                                   "  binary=\"$(dirname \"$(readlink -f \"$program\")\")/soffice.bin\"\n"
                                   "  if [ -f \"$binary\" ]; then mount --bind /dev/null \"$binary\"; fi\n"
                                   "done\n"
                                   "exec \"$@\"\n";
    const auto run = [&](const std::string& prefix, const std::string& arguments) {
        // Without DISPLAY and WAYLAND_DISPLAY the program has no display. Its stderr goes to the
        // log, and death by a signal gives -1.
        const int status = std::system(
            (prefix + "env -u DISPLAY -u WAYLAND_DISPLAY '" + program + "' " + arguments + " 2>'" + log + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Bad arguments end the program before it looks for a server.
    EXPECT_EQ(run("", "-show '" + document + "'"), kVkBadArguments);
    // unshare --mount gives the script a mount namespace of its own, so the bind mount is seen
    // only by the program.
    EXPECT_EQ(run("unshare --mount sh '" + withoutSuite + "' ", "-print '" + document + "'"), kVkNoOfficeServer);
    std::ifstream in(log);
    std::string line;
    // Without a display the box is written to stderr as caption, colon and text.
    std::getline(in, line);
    EXPECT_EQ(line, "系统提示: 打开word失败，请确认是否已经安装MSWORD！");
}

} // namespace
