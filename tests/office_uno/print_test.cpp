// A document printed by the suite on its default printer arrives at the spooler as a job holding the
// document's text, handed over by the time the print call returns; so does one a page prints through
// the client's Word object, and one the print agent prints, both over the suite's "Word.Application";
// and the agent's own program prints the file of its command line with a suite of its own.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QFile>
#include <QProcess>

#include "office/hv_cef_client_word_app.h"
#include "office/uno/hv_uno_document.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_doubles.h"
#include "office_suite.h"
#include "print_queue.h"
#include "support/recording_message_box.h"
#include "vk_print_command_agent.h"

namespace {

// Ids of the queue's jobs, finished or not.
std::vector<int> JobIds()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, TestPrintQueue().c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    return ids;
}

// The text of the document a job handed to the spooler (kept there after the job ends).
std::string SpooledText(int jobId)
{
    char spooled[64];
    std::snprintf(spooled, sizeof spooled, "/var/spool/cups/d%05d-001", jobId);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromUtf8(spooled), QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return pdftotext.readAllStandardOutput().toStdString();
}

// The text of the one job `print` hands over, or a failure.
testing::AssertionResult PrintsOneJobWith(const std::function<void()>& print, const std::string& text)
{
    const std::vector<int> before = JobIds();
    print();
    const std::vector<int> after = JobIds();
    if (after.size() != before.size() + 1)
        return testing::AssertionFailure() << "no job handed over when the print call returned";
    const std::string spooled = SpooledText(*std::max_element(after.begin(), after.end()));
    if (spooled.find(text) == std::string::npos)
        return testing::AssertionFailure() << "the job holds: " << spooled;
    return testing::AssertionSuccess();
}

} // namespace

TEST(UnoPrinting, PrintedDocumentIsAJobWithItsText)
{
    const std::string path = MakeDocument("printed.doc", "Printed by the suite 4711\n", "MS Word 97");
    auto document = OpenHidden(path, true);
    ASSERT_TRUE(document);
    std::string error;

    const std::vector<int> before = JobIds();
    ASSERT_TRUE(document->Print(error)) << error;
    const std::vector<int> after = JobIds();
    ASSERT_EQ(after.size(), before.size() + 1) << "no job handed over when the print call returned";
    int job = 0;
    for (int id : after)
        job = std::max(job, id);
    EXPECT_NE(SpooledText(job).find("Printed by the suite 4711"), std::string::npos);
    EXPECT_TRUE(document->Close(error)) << error;
}

TEST(UnoPrinting, PagesServerDocumentIsPrintedThroughTheSuitesWordServer)
{
    OfficeRig rig("print_remote_word");
    HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
    const char url[] = "http://127.0.0.1/doc/printed.doc";
    rig.transfers.served[url] = ReadFile(MakeDocument("page-printed.doc", "Printed for the page 815\n", "MS Word 97"));
    HvCefClientWordApp app{rig.Environment()};
    EXPECT_TRUE(PrintsOneJobWith([&] { EXPECT_TRUE(app.PrintRemoteWord(url, false, true, false)); },
                                 "Printed for the page 815"));
    EXPECT_TRUE(rig.boxes.Shown().empty());
    EXPECT_TRUE(rig.windows.Windows().empty()) << "the printed document was not closed";
}

TEST(UnoPrinting, PrintAgentPrintsItsFileThroughTheSuitesWordServer)
{
    ProgIdRegistry registry;
    DesktopWindowBoard windows;
    HvUnoWordServer::Register(registry, SharedOffice(), windows);
    RecordingMessageBox boxes;
    const std::string path = MakeDocument("agent-printed.doc", "Printed by the agent 1234\n", "MS Word 97");
    EXPECT_TRUE(PrintsOneJobWith(
        [&] {
            EXPECT_EQ(RunVkCommandAgents({"-print", path}, registry, boxes), kVkDone);
        },
        "Printed by the agent 1234"));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(windows.Windows().empty()) << "the printed document was not closed";
}

namespace {

struct AgentRun {
    int exitCode = -1;
    std::string errors; // its standard error
};

// The print agent's program, copied into the test's folder so that its cache folder (and the
// profile of its suite) is the test's; with or without the display.
AgentRun RunAgent(const QStringList& arguments, bool display)
{
    const QString program = QString::fromStdString(TestFolder()) + QStringLiteral("/VkOfficeAgent");
    if (!QFile::exists(program))
        QFile::copy(QString::fromUtf8(std::getenv("HV_BINARY_DIR")) + QStringLiteral("/VkOfficeAgent/VkOfficeAgent"),
                    program);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!display) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    QProcess agent;
    agent.setProcessEnvironment(environment);
    agent.start(program, arguments);
    AgentRun run;
    if (agent.waitForFinished(120000) && agent.exitStatus() == QProcess::NormalExit)
        run.exitCode = agent.exitCode();
    else
        agent.kill();
    run.errors = agent.readAllStandardError().toStdString();
    return run;
}

} // namespace

TEST(UnoPrinting, PrintAgentProgramPrintsItsFileWithASuiteOfItsOwn)
{
    const std::string path = MakeDocument("agent-program.doc", "Printed by the agent program 2468\n", "MS Word 97");
    // With a display its suite shows its windows there (the document stays hidden); without, it
    // runs headless.
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "with a display" : "without a display");
        AgentRun run;
        EXPECT_TRUE(PrintsOneJobWith(
            [&] {
                run = RunAgent({QStringLiteral("-print"), QString::fromStdString(path)}, display);
            },
            "Printed by the agent program 2468"));
        EXPECT_EQ(run.exitCode, kVkDone) << run.errors;
    }
    // Asked first without a display: the question counts as No and nothing is printed.
    const std::vector<int> before = JobIds();
    const AgentRun asked =
        RunAgent({QStringLiteral("-print"), QStringLiteral("-confirm"), QString::fromStdString(path)}, false);
    EXPECT_EQ(asked.exitCode, kVkDone);
    EXPECT_NE(asked.errors.find("打印提示: 是否立即打印？\n"), std::string::npos) << asked.errors;
    EXPECT_EQ(JobIds(), before);
}

TEST(UnoPrinting, NothingToPrintOnIsAFailureAndNoOtherPrinterIsUsed)
{
    // LPDEST names a queue that does not exist: the suite must not take another printer (this
    // program's queue is the one it would find) nor say it printed.
    const std::string queue = TestPrintQueue();
    const std::string missing = queue + "_missing";
    const std::string path = MakeDocument("unprinted.doc", "Never printed 1357\n", "MS Word 97");
    const std::vector<int> before = JobIds();
    setenv("LPDEST", missing.c_str(), 1);

    // The page's print shows the automation error box.
    {
        OfficeRig rig("print_missing_queue");
        HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
        const char url[] = "http://127.0.0.1/doc/unprinted.doc";
        rig.transfers.served[url] = ReadFile(path);
        HvCefClientWordApp app{rig.Environment()};
        EXPECT_FALSE(app.PrintRemoteWord(url, false, true, false));
        EXPECT_EQ(rig.boxes.Shown().size(), 1u);
        for (const auto& box : rig.boxes.Shown())
            EXPECT_TRUE(box.text.starts_with("Error in Try..Catch was 0x")) << box.text;
        app.QuitWordApp();
    }
    // The agent reports it (on standard error without a display) and exits with 4.
    const AgentRun run = RunAgent({QStringLiteral("-print"), QString::fromStdString(path)}, false);
    EXPECT_EQ(run.exitCode, kVkOfficeFailed) << run.errors;
    EXPECT_NE(run.errors.find("Error in Try..Catch was 0x"), std::string::npos) << run.errors;
    setenv("LPDEST", queue.c_str(), 1);
    EXPECT_EQ(JobIds(), before);
}
