/*
 * Drives QtMessageBox with a real QApplication. Before each modal Show, a timer is started that
 * finds the visible box, records its caption and text and presses a button, so Show returns that
 * button's result. Open is checked to return at once with an application-modal, stay-on-top box
 * that is freed once it is answered. RecordingMessageBox is checked to hand out its scripted
 * answer, then Ok, and to keep every request.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/qt_message_box.h"
#include "support/recording_message_box.h"

namespace {

// Presses `button` on the box that is about to be shown and reports what it saw.
void PressWhenShown(QMessageBox::StandardButton button, QString* caption, QString* text)
{
    // Fires 50 ms later, once the modal Show is waiting, which is why PressWhenShown must be
    // called before Show.
    QTimer::singleShot(50, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *caption = box->windowTitle();
                *text = box->text();
                // The click ends the modal wait, so Show returns the clicked button's result.
                box->button(button)->click();
                return;
            }
        }
    });
}

TEST(QtMessageBox, ShowsCaptionAndTextAndReturnsWindowsIds)
{
    int argc = 1;
    char name[] = "platform_gui_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtMessageBox boxes;
    QString caption, text;

    PressWhenShown(QMessageBox::Ok, &caption, &text);
    EXPECT_EQ(boxes.Show("当前应用已经被打开！"), MsgResult::Ok);
    // Show with text alone uses a default caption.
    EXPECT_EQ(caption, QStringLiteral("系统提示"));
    EXPECT_EQ(text, QStringLiteral("当前应用已经被打开！"));

    PressWhenShown(QMessageBox::No, &caption, &text);
    EXPECT_EQ(boxes.Show(MessageBoxRequest{"q", "提示", MsgButtons::YesNo, MsgIcon::Question, MsgOwner::TopMost}),
              MsgResult::No);
    EXPECT_EQ(caption, QStringLiteral("提示"));

    // Open returns at once, with the box shown and modal to the user, and lets the box go when it is
    // answered.
    boxes.Open(MessageBoxRequest{"下载成功！", "系统提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
    // QPointer turns null when the box is deleted, which qWaitFor waits for below.
    QPointer<QMessageBox> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            open = box;
    ASSERT_FALSE(open.isNull());
    EXPECT_EQ(open->text(), QStringLiteral("下载成功！"));
    EXPECT_EQ(open->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(open->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    open->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }));
}

TEST(RecordingMessageBox, RecordsAndAnswersFromScript)
{
    RecordingMessageBox boxes;
    boxes.Answer(MsgResult::Cancel);
    EXPECT_EQ(boxes.Show("a", "b", MsgButtons::OkCancel), MsgResult::Cancel);
    // Once the scripted answer is used up, Show answers Ok.
    EXPECT_EQ(boxes.Show("c"), MsgResult::Ok);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // A Show without a caption records kSystemCaption.
    EXPECT_EQ(boxes.Shown()[1].caption, kSystemCaption);
}

} // namespace
