// The capture dialog on a display, with a scripted camera list and detector: its look, accept and
// the ways to close it, the failures it tells the user of, a new camera choice, and the library's
// answer to a second call while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <functional>
#include <thread>

#include "VkFaceCapture/cdlg_video_capture.h"
#include "VkFaceCapture/cvk_face_capture_app.h"
#include "common/hv_base64.h"
#include "fakes.h"
#include "support/recording_message_box.h"

namespace {

using DialogCheck = std::function<bool(CDlgVideoCapture&)>;
using DialogAction = std::function<void(CDlgVideoCapture&)>;

// Returns the first visible top-level capture dialog, or null when there is none.
CDlgVideoCapture* ShownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CDlgVideoCapture*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Once the capture dialog is shown and `ready` holds, runs `action` on it. Should that not happen
// within 30 s, the test fails and the dialog is closed so that the test ends.
void WhenShown(DialogCheck ready, DialogAction action)
{
    // The timer has no parent and frees itself through deleteLater. It is stopped before the
    // action runs, so the action runs only once, inside the event loop that DoModal is running.
    auto* timer = new QTimer;
    // The lambda is not mutable, so it cannot change a captured int; the shared counter lets each
    // tick increment a count that persists. 3000 ticks of 10 ms make the 30 s limit.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        CDlgVideoCapture* dialog = ShownDialog();
        if (dialog && ready(*dialog)) {
            timer->deleteLater();
            timer->stop();
            action(*dialog);
        } else if (++*ticks > 3000) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "the dialog was not shown or not ready in time";
            if (dialog)
                dialog->reject();
        }
    });
    timer->start(10);
}

// True when the label with that object name holds a non-null pixmap.
bool HasPicture(CDlgVideoCapture& dialog, const char* label)
{
    return !dialog.findChild<QLabel*>(QString::fromUtf8(label))->pixmap().isNull();
}

bool HasFrame(CDlgVideoCapture& dialog)
{
    return HasPicture(dialog, "livePreview");
}

bool HasFace(CDlgVideoCapture& dialog)
{
    return HasPicture(dialog, "facePreview");
}

void Click(CDlgVideoCapture& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(QString::fromUtf8(button))->click();
}

// Base64 text to bytes, then decoded as colour. A failed decode gives an empty Mat of size 0 x 0.
cv::Mat DecodeJpeg(const std::string& base64)
{
    std::string bytes;
    Base64Decode(base64, bytes);
    return cv::imdecode(std::vector<unsigned char>(bytes.begin(), bytes.end()), cv::IMREAD_COLOR);
}

// The same face rectangle as in the loop tests, where it is cut to 188 x 156.
const cv::Rect kFace(96, 72, 128, 96);

class CaptureDialogTest : public testing::Test {
protected:
    // The first device has no name and the second is called "Front camera". After its empty queue,
    // the detector reports kFace.
    FakeFrameSource source{{{std::nullopt}, {"Front camera"}}};
    FakeDetector detector{{}, kFace};
    RecordingMessageBox boxes;
};

// Closing returns 2. The device without a name is listed as "0", the background is sampled near
// the lower-left corner, and the model is loaded once.
TEST_F(CaptureDialogTest, HasTheTextsColoursSizeAndCameraList)
{
    CDlgVideoCapture dialog(source, detector, boxes, "/models");
    QStringList cameras;
    QImage shot;
    WhenShown(HasFrame, [&](CDlgVideoCapture& shown) {
        auto* list = shown.findChild<QComboBox*>(QStringLiteral("cameras"));
        for (int i = 0; i < list->count(); ++i)
            cameras << list->itemText(i);
        shot = shown.grab().toImage();
        Click(shown, "close");
    });
    EXPECT_EQ(dialog.DoModal(), 2);

    EXPECT_EQ(cameras, (QStringList{QStringLiteral("0"), QStringLiteral("Front camera")}))
        << "a device without a name is listed by its index";
    EXPECT_EQ(dialog.size(), QSize(556, 360));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("title"))->text(), QString::fromUtf8("智慧校园人脸选取"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("accept"))->text(), QString::fromUtf8("确   定"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("close"))->text(), QString::fromUtf8("关   闭"));
    auto* faceLabel = dialog.findChild<QLabel*>(QStringLiteral("faceLabel"));
    EXPECT_EQ(faceLabel->text(), QString::fromUtf8("【抓拍到的人脸】"));
    EXPECT_EQ(faceLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QColor(shot.pixel(3, shot.height() - 3)), QColor(54, 78, 111)) << "the background";
    EXPECT_EQ(detector.Loads(), 1);
}

// Accept returns 1 with the face as base64 JPEG, which begins "/9j/". The camera is already closed
// when DoModal returns.
TEST_F(CaptureDialogTest, AcceptWithAFaceAnswersItAsJpegOfTheCutSize)
{
    CDlgVideoCapture dialog(source, detector, boxes, "/models");
    WhenShown(HasFace, [](CDlgVideoCapture& shown) { Click(shown, "accept"); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.Result().rfind("/9j/", 0), 0u);
    EXPECT_EQ(DecodeJpeg(dialog.Result()).size(), cv::Size(188, 156));
    EXPECT_EQ(source.Events().back(), "close") << "the capture has ended";
    EXPECT_TRUE(boxes.Shown().empty());
}

// Accepting before any face was found still returns 1, but with an empty result.
TEST_F(CaptureDialogTest, AcceptBeforeAnyFaceAnswersNothing)
{
    FakeDetector noFace;
    CDlgVideoCapture dialog(source, noFace, boxes, "/models");
    WhenShown(HasFrame, [](CDlgVideoCapture& shown) { Click(shown, "accept"); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.Result(), "");
    EXPECT_EQ(source.Events().back(), "close");
}

struct CloseCase {
    const char* name;
    DialogAction close;
};

class CaptureDialogCloseTest : public CaptureDialogTest, public testing::WithParamInterface<CloseCase> {};

// Each way of closing returns 2 with an empty result and a closed camera.
TEST_P(CaptureDialogCloseTest, EndsWithoutAFace)
{
    CDlgVideoCapture dialog(source, detector, boxes, "/models");
    WhenShown(HasFace, GetParam().close);
    EXPECT_EQ(dialog.DoModal(), 2) << GetParam().name;
    EXPECT_EQ(dialog.Result(), "");
    EXPECT_EQ(source.Events().back(), "close");
}

// Test names use the index because gtest allows only alphanumeric characters and underscores in
// parameter names, and the labels contain spaces.
INSTANTIATE_TEST_SUITE_P(Ways, CaptureDialogCloseTest,
                         testing::Values(CloseCase{"the close button", [](CDlgVideoCapture& d) { Click(d, "close"); }},
                                         CloseCase{"Escape",
                                                   [](CDlgVideoCapture& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                                         CloseCase{"the window closed", [](CDlgVideoCapture& d) { d.close(); }}),
                         [](const auto& info) { return "way" + std::to_string(info.index); });

// With no cameras, DoModal returns 0 after one box. No capture starts and no model is loaded, so
// the camera check comes first.
TEST_F(CaptureDialogTest, WithoutCamerasTheUserIsToldAndNothingStarts)
{
    FakeFrameSource none({});
    CDlgVideoCapture dialog(none, detector, boxes, "/models");
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "抱歉，没有检测到摄像头！");
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_TRUE(none.Events().empty()) << "no capture thread";
    EXPECT_EQ(detector.Loads(), 0);
}

// When no device delivers, the box is shown and the dialog returns 0 with an empty result.
TEST_F(CaptureDialogTest, WhenNoCameraDeliversTheUserIsToldAndTheDialogEnds)
{
    FakeFrameSource silent({{"a", false}, {"b", true, 0}});
    CDlgVideoCapture dialog(silent, detector, boxes, "/models");
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "抱歉，读取摄像头失败！");
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_EQ(dialog.Result(), "");
}

// A model that cannot load is reported before the capture starts, so the source sees no events.
TEST_F(CaptureDialogTest, AModelThatCannotBeLoadedIsReportedAndNothingStarts)
{
    detector.SetLoadable(false);
    CDlgVideoCapture dialog(source, detector, boxes, "/models");
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "加载人脸检测模型失败！");
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_TRUE(source.Events().empty());
}

// The inner wait closes the dialog only after "open 1" appears. Only the first three events are
// compared, because more may come before the close.
TEST_F(CaptureDialogTest, ChoosingTheSecondCameraClosesTheFirstAndOpensIt)
{
    CDlgVideoCapture dialog(source, detector, boxes, "/models");
    WhenShown(HasFrame, [&](CDlgVideoCapture& shown) {
        shown.findChild<QComboBox*>(QStringLiteral("cameras"))->setCurrentIndex(1);
        WhenShown(
            [&](CDlgVideoCapture&) {
                const auto events = source.Events();
                return std::find(events.begin(), events.end(), "open 1") != events.end();
            },
            [](CDlgVideoCapture& d) { Click(d, "close"); });
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    const std::vector<std::string> expected{"open 0", "close", "open 1"};
    const auto events = source.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), expected);
}

// The nested call returns "" without touching its camera. The outer call still returns the face
// once accept is clicked.
TEST_F(CaptureDialogTest, ASecondCallWhileTheDialogIsOpenAnswersNothingAtOnce)
{
    CVkFaceCaptureApp app(detector);
    std::string nested = "not called";
    WhenShown(HasFace, [&](CDlgVideoCapture& shown) {
        FakeFrameSource other({{"other"}});
        nested = app.CaptureFace(other, boxes, "/models");
        EXPECT_TRUE(other.Events().empty());
        Click(shown, "accept");
    });
    const char* first = app.CaptureFace(source, boxes, "/models");
    EXPECT_EQ(nested, "");
    EXPECT_EQ(DecodeJpeg(first).size(), cv::Size(188, 156));
}

// The returned pointer stays readable and unchanged until the next call. A second dialog works
// again and asks the detector to load again.
TEST_F(CaptureDialogTest, TheAnswerStaysReadableUntilTheNextCallWhichWorksAgain)
{
    CVkFaceCaptureApp app(detector);
    WhenShown(HasFace, [](CDlgVideoCapture& shown) { Click(shown, "accept"); });
    const char* first = app.CaptureFace(source, boxes, "/models");
    const std::string copy = first;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(std::string(first), copy);

    WhenShown(HasFace, [](CDlgVideoCapture& shown) { Click(shown, "accept"); });
    const char* second = app.CaptureFace(source, boxes, "/models");
    EXPECT_EQ(DecodeJpeg(second).size(), cv::Size(188, 156)) << "the second dialog shows faces again";
    EXPECT_EQ(detector.Loads(), 2) << "each dialog asks; the real detector loads once (face_capture_tests)";
}

// ShowFrame on another thread posts to the receiver. Fifty frames, 10 to 59 pixels wide, collapse
// into one delivery of the newest, and BGR red arrives as red.
TEST(QtCaptureSink, AFasterSourceQueuesOneCallThatShowsTheNewestPicture)
{
    QObject receiver;
    std::vector<QImage> frames;
    std::vector<QImage> faces;
    QtCaptureSink sink(receiver, {[&](const QImage& image) { frames.push_back(image); },
                                  [&](const QImage& image) { faces.push_back(image); }, [] {}});
    std::thread capture([&] {
        for (int width = 10; width < 60; ++width)
            sink.ShowFrame(cv::Mat(8, width, CV_8UC3, cv::Scalar(0, 0, 255)));
        sink.ShowFace(cv::Mat(4, 4, CV_8UC3));
    });
    capture.join();
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width(), 59);
    EXPECT_EQ(frames[0].pixelColor(0, 0), QColor(255, 0, 0)) << "BGR read as such";
    EXPECT_EQ(faces.size(), 1u);

    // Once a delivery has run, a new frame queues a new one.
    sink.ShowFrame(cv::Mat(8, 5, CV_8UC3));
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].width(), 5);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // QApplication is created after InitGoogleTest has removed gtest's own flags from argc and
    // argv, and the widget tests need it.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
