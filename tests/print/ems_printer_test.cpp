// The print layout dialog with a scripted spooler, a timer that the test fires and a recording
// print device: its window, its texts, its results and what it prints.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "support/manual_timer.h"
#include "support/recording_message_box.h"
#include "support/recording_print_system.h"
#include "print/hv_ems_printer.h"
#include "support/recording_print_device.h"

namespace {

// The members are initialised in declaration order, and the initialisers depend on it: the system
// takes the timer, and the dialog takes all four, so it comes last. Each rig starts with a
// one-page layout holding one item.
struct PrintDialogRig {
    PrintDialogRig() { dialog.SetLayout(R"([[{"x":10,"y":20,"text":"A"}]])"); }

    ManualTimer timer;
    RecordingPrintSystem system{&timer};
    RecordingPrintDevice device;
    RecordingMessageBox boxes;
    HvEmsPrinter dialog{system, device, boxes, timer};
};

// Inheriting the rig gives each test the timer, system, device, boxes and dialog as its own
// members.
class EmsPrinterTest : public testing::Test, protected PrintDialogRig {
protected:
    // Runs the dialog; `whileShown` runs once the modal loop has started.
    int Run(std::function<void()> whileShown)
    {
        // A zero-delay single shot runs only once DoModal's event loop is running, so the lambda
        // samples visibility and the status label during the modal wait.
        QTimer::singleShot(0, [this, whileShown] {
            shown = dialog.isVisible();
            status = dialog.findChild<QLabel*>(QStringLiteral("statusText"))->text();
            whileShown();
        });
        return dialog.DoModal();
    }
    void FireAll()
    {
        // Fires pending timer events until none is left, so the dialog's polling runs to its end
        // without real waiting.
        while (timer.Fire()) {
        }
    }

    bool shown = false;
    QString status;
};

TEST_F(EmsPrinterTest, PrintsThenWaitsForTheQueueAndEndsWith100)
{
    system.spooler = {{false, false, 2}, {false, false, 1}, {false, false, 0}};
    EXPECT_EQ(Run([this] { FireAll(); }), 100);
    EXPECT_TRUE(shown);
    EXPECT_EQ(status, QStringLiteral("正在打印,请稍后......"));
    // Each fired delay advances timer.now: three polls of 1500 and a final 2000 come to 6500.
    EXPECT_EQ(timer.now, 3 * 1500 + 2000);
    ASSERT_EQ(device.documents.size(), 1u);
    // With no title set, the job is named with the default title text.
    EXPECT_EQ(device.documents[0].title, ",请稍后");
    EXPECT_EQ(device.documents[0].Pages().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
    // A top-most pop-up without caption, 175 x 34 dialog units of the 8-point dialog font.
    ASSERT_EQ(dialog.logicalDpiY(), 96);
    EXPECT_EQ(dialog.size(), QSize(263, 55));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.parentWidget());
}

TEST_F(EmsPrinterTest, TheTitleNamesTheJobAndTheStatus)
{
    dialog.SetTitle("学生成绩单");
    dialog.SetOffsets(5, 7);
    Run([this] { FireAll(); });
    EXPECT_EQ(status, QStringLiteral("正在打印学生成绩单......"));
    ASSERT_EQ(device.documents.size(), 1u);
    EXPECT_EQ(device.documents[0].title, "学生成绩单");
    // The expected top comes from geometry built on the same device metrics: item y 20 plus offset
    // 7 gives 27.
    const HvPrintGeometry geometry(device.metrics);
    EXPECT_EQ(device.documents[0].Pages()[0][0].rect.top, geometry.Top(27));
}

TEST_F(EmsPrinterTest, EnterAndEscapeEndTheWait)
{
    system.spooler = {{false, false, 1}};
    EXPECT_EQ(Run([this] {
                  // One poll fires, then Return ends the wait with 1, and no timer is left
                  // pending.
                  timer.Fire();
                  QTest::keyClick(&dialog, Qt::Key_Return);
              }),
              1);
    EXPECT_FALSE(timer.Pending());
    // A second dialog with an empty layout shows that Escape ends a modal run with 2 and keypad
    // Enter ends one with 1.
    HvEmsPrinter second(system, device, boxes, timer);
    second.SetLayout("[]");
    QTimer::singleShot(0, [&second] { QTest::keyClick(&second, Qt::Key_Escape); });
    EXPECT_EQ(second.DoModal(), 2);
    QTimer::singleShot(0, [&second] { QTest::keyClick(&second, Qt::Key_Enter); });
    EXPECT_EQ(second.DoModal(), 1);
}

TEST_F(EmsPrinterTest, OfflinePrinterShowsTheMessageAndEndsWith0)
{
    system.spooler = {{false, true, 1}};
    EXPECT_EQ(Run([this] { FireAll(); }), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "抱歉，打印机处于脱机状态！");
    EXPECT_EQ(boxes.Shown()[0].caption, "打印出错");
    // Only one poll runs before the offline reading ends the dialog, so the clock stands at 1500.
    EXPECT_EQ(timer.now, 1500);
}

TEST_F(EmsPrinterTest, FailuresBeforeTheWaitEndWithoutShowingTheWindow)
{
    const struct {
        const char* name;
        std::function<void(PrintDialogRig&)> setUp;
        const char* message;
    } rows[] = {
        {"no default printer", [](PrintDialogRig& t) { t.system.defaultPrinter.reset(); },
         "当前没有设置默认打印机(0)！"},
        {"no defaults", [](PrintDialogRig& t) { t.system.defaults.reset(); }, "当前没有设置默认打印机（1）！"},
        {"not JSON", [](PrintDialogRig& t) { t.dialog.SetLayout("[{"); }, "无效的数据格式！"},
        {"job refused", [](PrintDialogRig& t) { t.device.endSucceeds = false; }, "抱歉，打印失败！"},
    };
    // Each row gets its own rig, so a failure set up in one row cannot carry into the next.
    for (const auto& row : rows) {
        PrintDialogRig t;
        row.setUp(t);
        bool shownMeanwhile = false;
        // If DoModal returns before entering its loop, this shot stays queued with the dialog
        // hidden. Had the loop started, done(55) would have ended it with 55 instead of 0.
        QTimer::singleShot(0, [&t, &shownMeanwhile] {
            shownMeanwhile = t.dialog.isVisible();
            t.dialog.done(55);
        });
        EXPECT_EQ(t.dialog.DoModal(), 0) << row.name;
        EXPECT_FALSE(t.dialog.isVisible()) << row.name;
        ASSERT_EQ(t.boxes.Shown().size(), 1u) << row.name;
        EXPECT_EQ(t.boxes.Shown()[0].text, row.message) << row.name;
        EXPECT_FALSE(t.timer.Pending()) << row.name;
        // Runs the leftover single shot while t still exists, since the lambda holds references to
        // it, and so it cannot fire inside the next row's DoModal.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shownMeanwhile) << row.name;
    }
}

} // namespace
