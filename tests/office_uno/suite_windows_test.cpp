// The suite's windows for documents a page opens: while its Save As dialog is open the program
// keeps serving its event loop (a call queued meanwhile is answered at once, not when the dialog
// closes), and a cancelled dialog saves and uploads nothing, even for a document without changes;
// a Save chosen in the suite's question when its user closes a document is uploaded and the document
// then closes; once its user closed the last document, the suite shows no window of its own.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>
#include <atomic>
#include <chrono>
#include <thread>

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "office/hv_cef_client_word_app.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_doubles.h"
#include "office_suite.h"

using namespace css;
using css::uno::Reference;

namespace {

constexpr char kDocUrl[] = "http://127.0.0.1/doc/saveas.doc";
constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=3";
constexpr char kDialogTitle[] = "Save As";

bool Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DialogShown()
{
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QString::fromUtf8(kDialogTitle)});
}

// Cancels the dialog as its user does.
void CancelDialog()
{
    Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QString::fromUtf8(kDialogTitle), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
}

} // namespace

TEST(SaveAsDialog, TheProgramIsServedWhileItIsOpenAndItsCancelUploadsNothing)
{
    OfficeRig rig("save_as_dialog");
    HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
    rig.transfers.served[kDocUrl] = ReadFile(MakeDocument("saveas.doc", "unchanged text\n", "MS Word 97"));
    HvCefClientWordApp app{rig.Environment()};
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    const Reference<frame::XModel> model = ModelOf(app.CurrentDocumentPath());
    ASSERT_TRUE(model.is());

    // A call queued on the program's thread every 100 ms, as the page's calls are; the longest wait
    // one of them had while the dialog was open.
    bool dialogSeen = false;
    bool cancelled = false;
    qint64 longestWaitMs = 0;
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTimer calls;
    calls.setInterval(100);
    QObject::connect(&calls, &QTimer::timeout, [&] {
        if (dialogSeen && !cancelled)
            longestWaitMs = std::max(longestWaitMs, sinceLast.elapsed());
        sinceLast.restart();
        if (cancelled || !DialogShown())
            return;
        if (dialogSeen && longestWaitMs > 0) {
            cancelled = true;
            CancelDialog();
        }
        dialogSeen = true;
        sinceLast.restart();
    });
    calls.start();
    // Should the program not be served while the dialog is open, nothing above could cancel it:
    // this thread does, late, so that the test ends and fails.
    std::atomic<bool> over{false};
    std::thread rescue([&over] {
        for (int i = 0; i < 600 && !over; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!over)
            CancelDialog();
    });

    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:SaveAs");
    const bool ended = WaitUntil([&] { return cancelled && !DialogShown(); }, kSuiteWaitMs);
    WaitUntil([] { return false; }, 1000); // a save or an upload would have followed by now
    over = true;
    rescue.join();
    calls.stop();

    EXPECT_TRUE(dialogSeen) << "no call was served while the dialog was open";
    EXPECT_TRUE(ended);
    EXPECT_LT(longestWaitMs, 1000);
    EXPECT_TRUE(rig.transfers.uploads.empty()) << "a cancelled Save As was uploaded";
    EXPECT_EQ(ModelOf(app.CurrentDocumentPath()), model);
    for (const auto& box : rig.boxes.Shown())
        ADD_FAILURE() << box.text;
    app.QuitWordApp();
}

TEST(SuiteWindows, NoWindowOfTheSuiteRemainsOnceTheUserClosedTheLastDocument)
{
    OfficeRig rig("last_closed");
    HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
    rig.transfers.served[kDocUrl] = ReadFile(MakeDocument("lastclosed.doc", "closed by its user\n", "MS Word 97"));
    HvCefClientWordApp app{rig.Environment()};
    ASSERT_TRUE(app.ViewRemoteWord(kDocUrl));
    const std::string name = std::filesystem::path(app.CurrentDocumentPath()).filename().string();
    const Reference<frame::XModel> model = ModelOf(app.CurrentDocumentPath());
    ASSERT_TRUE(model.is());
    const pid_t suite = SharedOffice().StartedPid();
    ASSERT_NE(suite, 0);

    // As the suite's menu closes it: the suite would show its start window, listing the client's
    // file among its recent documents.
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:CloseDoc");
    EXPECT_TRUE(WaitUntil([] { return SharedOffice().StartedPid() == 0; }, kSuiteWaitMs))
        << "the suite stayed with no document";
    EXPECT_FALSE(Xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(suite)}));
    const std::string settings = ReadFile(TestFolder() + "/profile/user/registrymodifications.xcu");
    EXPECT_EQ(settings.find(name), std::string::npos) << "the client's file is a recent document of the suite";
    // The next call has the suite again.
    EXPECT_TRUE(OfficeDesktop().is());
}

namespace {

// The visible windows of the suite `pid`.
std::vector<QString> SuiteWindows(pid_t pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    std::vector<QString> ids;
    if (!search.waitForFinished(10000))
        return ids;
    for (const QByteArray& line : search.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            ids.push_back(QString::fromUtf8(line.trimmed()));
    return ids;
}

} // namespace

TEST(SuiteWindows, SaveChosenWhenTheUserClosesTheDocumentIsUploadedAndTheDocumentCloses)
{
    OfficeRig rig("save_on_close");
    HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
    rig.transfers.served[kDocUrl] = ReadFile(MakeDocument("saveonclose.doc", "before closing\n", "MS Word 97"));
    HvCefClientWordApp app{rig.Environment()};
    ASSERT_TRUE(app.EditRemoteWord(kDocUrl, kUploadUrl));
    const std::string path = app.CurrentDocumentPath();
    const Reference<frame::XModel> model = ModelOf(path);
    ASSERT_TRUE(model.is());
    const Reference<text::XText> body = Reference<text::XTextDocument>(model, uno::UNO_QUERY_THROW)->getText();
    body->insertString(body->getEnd(), " and the edit", false);
    const pid_t suite = SharedOffice().StartedPid();
    ASSERT_TRUE(WaitUntil([&] { return !SuiteWindows(suite).empty(); }, kSuiteWaitMs));
    const std::vector<QString> before = SuiteWindows(suite);

    // The user closes it from the suite's menu; the suite asks, and its default answer is Save.
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:CloseDoc");
    QString question;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QString& id : SuiteWindows(suite))
                if (std::find(before.begin(), before.end(), id) == before.end())
                    question = id;
            return !question.isEmpty();
        },
        kSuiteWaitMs))
        << "the suite did not ask about the unsaved document";
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question, QStringLiteral("key"),
             QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});

    ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == 1; }, kSuiteWaitMs));
    const std::string uploaded = TestFolder() + "/uploaded-on-close.doc";
    std::ofstream(uploaded, std::ios::binary) << rig.transfers.uploads[0].body;
    EXPECT_NE(DocumentText(uploaded).find("and the edit"), std::string::npos);
    // The close goes on after the save: the user closes once.
    EXPECT_TRUE(WaitUntil([&] { return rig.windows.Windows().empty(); }, kSuiteWaitMs))
        << "the document's window stayed open after its save";
    EXPECT_EQ(rig.transfers.uploads.size(), 1u);
    for (const auto& box : rig.boxes.Shown())
        ADD_FAILURE() << box.text;
}
