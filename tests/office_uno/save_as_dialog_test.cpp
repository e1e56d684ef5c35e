// The suite's Save As dialog for a document a page edits: while it is open the program keeps
// serving its event loop (a call queued meanwhile is answered at once, not when the dialog closes),
// and a cancelled dialog saves and uploads nothing, even for a document without changes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>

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

bool Run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DialogShown()
{
    return Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QString::fromUtf8(kDialogTitle)});
}

// Cancels the dialog as its user does.
void CancelDialog()
{
    Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QString::fromUtf8(kDialogTitle), QStringLiteral("windowfocus"), QStringLiteral("--sync"),
         QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
}

Reference<frame::XModel> ModelOf(const std::string& path)
{
    const Reference<container::XEnumeration> all = OfficeDesktop()->getComponents()->createEnumeration();
    while (all->hasMoreElements()) {
        Reference<frame::XModel> model(all->nextElement(), uno::UNO_QUERY);
        if (model.is() && model->getURL() == HvFileUrl(path))
            return model;
    }
    return nullptr;
}

} // namespace

TEST(SaveAsDialog, TheProgramIsServedWhileItIsOpenAndItsCancelUploadsNothing)
{
    OfficeRig rig("save_as_dialog");
    HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows);
    rig.transfers.served[kDocUrl] = FileBytes(MakeDocument("saveas.doc", "unchanged text\n", "MS Word 97"));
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
