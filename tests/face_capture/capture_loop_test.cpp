// The capture loop driven pass by pass with a scripted camera list and detector, and once on a
// thread of its own as the dialog runs it.
#include <gtest/gtest.h>

#include <thread>

#include "fakes.h"

namespace {

using Events = std::vector<std::string>;

// Fixture built in two steps: each test lists its devices and detections in Build, and Build then
// constructs the loop over those doubles with the dialog's preview sizes.
class CaptureLoopTest : public testing::Test {
protected:
    // faces is the queue of scripted detections; afterwards is passed to the detector along with
    // it.
    void Build(std::vector<FakeDevice> devices, std::deque<cv::Rect> faces = {}, cv::Rect afterwards = {})
    {
        source.emplace(std::move(devices));
        detector.emplace(std::move(faces), afterwards);
        SetDialogPreviewSizes(control);
        loop.emplace(*source, *detector, sink, control);
    }

    // Optional members, because they can only be made once Build has its arguments.
    std::optional<FakeFrameSource> source;
    std::optional<FakeDetector> detector;
    RecordingSink sink;
    CaptureControl control;
    std::optional<CaptureLoop> loop;
};

// A device that fails to open is closed and skipped, and the search settles on index 1.
TEST_F(CaptureLoopTest, TheSearchPassesOverADeviceThatDoesNotOpen)
{
    Build({{"broken", false}, {"works"}});
    EXPECT_TRUE(loop->FindCamera());
    EXPECT_EQ(control.cameraIndex, 1);
    EXPECT_EQ(source->Events(), (Events{"open 0", "close", "open 1"}));
}

// A device that opens but delivers zero frames is skipped the same way.
TEST_F(CaptureLoopTest, TheSearchPassesOverADeviceThatOpensButDeliversNothing)
{
    Build({{"silent", true, 0}, {"works"}});
    EXPECT_TRUE(loop->FindCamera());
    EXPECT_EQ(control.cameraIndex, 1);
    EXPECT_EQ(source->Events(), (Events{"open 0", "close", "open 1"}));
}

// When no device delivers, the failure is reported once and cameraIndex ends at the device count.
// Run's own final close adds one more close event.
TEST_F(CaptureLoopTest, WhenNoDeviceDeliversTheSinkIsToldAndNothingIsShown)
{
    Build({{"a", false}, {"b", true, 0}});
    loop->Run();
    EXPECT_EQ(sink.Failures(), 1);
    EXPECT_TRUE(sink.Frames().empty());
    EXPECT_EQ(control.cameraIndex, 2);
    EXPECT_EQ(source->Events(), (Events{"open 0", "close", "open 1", "close", "close"}));
}

// Five steps detect on frames 0, 2 and 4, while every frame is shown at 361 x 289.
TEST_F(CaptureLoopTest, EverySecondFrameIsDetectedAndEveryFrameShownAtThePreviewSize)
{
    Build({{"cam"}});
    ASSERT_TRUE(loop->FindCamera());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(loop->Step());
    EXPECT_EQ(detector->Detections(), 3) << "frames 0, 2 and 4";
    EXPECT_EQ(sink.Frames(), std::vector<cv::Size>(5, cv::Size(361, 289)));
}

// A live preview width of zero stops both showing and detecting.
TEST_F(CaptureLoopTest, WithoutAPreviewAreaNothingIsShownOrDetected)
{
    Build({{"cam"}});
    control.live.width = 0;
    ASSERT_TRUE(loop->FindCamera());
    EXPECT_TRUE(loop->Step());
    EXPECT_TRUE(loop->Step());
    EXPECT_TRUE(sink.Frames().empty());
    EXPECT_EQ(detector->Detections(), 0);
}

// Face() keeps the 188 x 156 cut from frame 0. Frame 2 finds nothing and frame 4's face is
// dropped, so the sink receives one face, at 165 x 168.
TEST_F(CaptureLoopTest, AFaceIsCutAndShownAndKeptWhenTheNextDetectionHasNone)
{
    // Frame 0: a face; frame 2: none; frame 4: a face too small once widened and clipped.
    Build({{"cam"}}, {cv::Rect(96, 72, 128, 96), cv::Rect(), cv::Rect(319, 10, 40, 40)});
    ASSERT_TRUE(loop->FindCamera());
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(loop->Step());
    EXPECT_EQ(loop->Face().size(), cv::Size(188, 156));
    EXPECT_EQ(sink.Faces(), std::vector<cv::Size>{cv::Size(165, 168)});
}

// Changing cameraIndex between steps closes the open device and opens the chosen one. Each step
// still shows one frame.
TEST_F(CaptureLoopTest, AnotherChoiceClosesTheCameraAndOpensTheChosenOne)
{
    Build({{"first"}, {"second"}});
    ASSERT_TRUE(loop->FindCamera());
    ASSERT_TRUE(loop->Step());
    control.cameraIndex = 1;
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(source->Events(), (Events{"open 0", "close", "open 1"}));
    EXPECT_EQ(sink.Frames().size(), 2u);
}

// While the chosen device cannot open, steps keep returning true but show nothing. Choosing index
// 0 again reopens it and frames resume.
TEST_F(CaptureLoopTest, AChosenCameraThatDoesNotOpenGivesNoFramesUntilTheNextChoice)
{
    Build({{"first"}, {"broken", false}});
    ASSERT_TRUE(loop->FindCamera());
    control.cameraIndex = 1;
    ASSERT_TRUE(loop->Step());
    ASSERT_TRUE(loop->Step());
    EXPECT_TRUE(sink.Frames().empty());
    control.cameraIndex = 0;
    ASSERT_TRUE(loop->Step());
    EXPECT_EQ(sink.Frames().size(), 1u);
    EXPECT_EQ(source->Events(), (Events{"open 0", "close", "open 1", "close", "open 0"}));
}

// A stop set before a step makes it return false without grabbing another frame.
TEST_F(CaptureLoopTest, AStoppedLoopEndsAtItsNextPass)
{
    Build({{"cam"}});
    ASSERT_TRUE(loop->FindCamera());
    control.stop.Set();
    EXPECT_FALSE(loop->Step());
    EXPECT_EQ(source->Grabs(), 1) << "only the search's frame";
}

// A stop before any device opens ends the search with no failure report and only Run's final
// close.
TEST_F(CaptureLoopTest, AStopDuringTheSearchEndsItWithoutTellingTheUser)
{
    Build({{"a", false}, {"b", false}});
    control.stop.Set();
    loop->Run();
    EXPECT_EQ(sink.Failures(), 0);
    EXPECT_EQ(source->Events(), (Events{"close"}));
}

// Detect throws through CV_Error. Run ends, closes the camera and reports no failure.
TEST(CaptureLoop, AnOpenCvErrorEndsTheLoopAndClosesTheCamera)
{
    struct FailingDetector final : FaceDetector {
        bool EnsureLoaded(const std::filesystem::path&) override { return true; }
        cv::Rect Detect(cv::Mat&) override { CV_Error(cv::Error::StsError, "broken"); }
    } detector;
    FakeFrameSource source({{"cam"}});
    RecordingSink sink;
    CaptureControl control;
    SetDialogPreviewSizes(control);
    CaptureLoop loop(source, detector, sink, control);
    loop.Run();
    EXPECT_EQ(source.Events(), (Events{"open 0", "close"}));
    EXPECT_EQ(sink.Failures(), 0);
}

// Wait returns about 20 ms after Set, well inside its 30 s limit.
TEST(StopSignal, AWaitEndsWhenTheSignalIsSet)
{
    StopSignal stop;
    const auto start = std::chrono::steady_clock::now();
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.Set();
    });
    stop.Wait(std::chrono::seconds(30));
    setter.join();
    EXPECT_TRUE(stop.IsSet());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// As the dialog runs it: the loop on its own thread, stopped and joined from another.
TEST(CaptureThread, RunsUntilStoppedAndHasClosedTheCameraWhenJoined)
{
    FakeFrameSource source({{"cam", true, -1, cv::Scalar(0, 0, 255)}});
    FakeDetector detector({}, cv::Rect(96, 72, 128, 96));
    RecordingSink sink;
    CaptureControl control;
    SetDialogPreviewSizes(control);
    CaptureLoop loop(source, detector, sink, control);

    std::thread thread([&] { loop.Run(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sink.Faces().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    control.stop.Set();
    thread.join();

    EXPECT_GE(sink.Faces().size(), 3u);
    EXPECT_EQ(loop.Face().size(), cv::Size(188, 156));
    EXPECT_EQ(source.Events().back(), "close");
}

} // namespace
