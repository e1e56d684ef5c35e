// The real OpenCV path without a camera: the detector on the weight-free contract model, a video
// file standing in for the camera, and the loop over both up to the returned JPEG.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <fstream>
#include <unistd.h>

#include "face_capture/file_frame_source.h"
#include "VkFaceCapture/hv_face_detect.h"
#include "VkFaceCapture/face_select.h"
#include "common/hv_base64.h"
#include "fakes.h"
#include "support/scratch_folder.h"
#include "video_fixture.h"

namespace fs = std::filesystem;

namespace {

// The folder holding the model files, which are named fp16.dat and fp16.model, as the broken-model
// case writes them.
const fs::path kModel = HV_FACE_MODEL_DIR;

TEST(HvFaceDetect, TheContractModelFindsTheFaceOnARedFrameAndNoneOnAGreyOne)
{
    HvFaceDetect detector;
    ASSERT_TRUE(detector.EnsureLoaded(kModel));
    cv::Mat red(240, 320, CV_8UC3, cv::Scalar(0, 0, 255));
    // The box covers 0.3 to 0.7 of the frame on each axis: 96 / 320 and 224 / 320, and 72 / 240
    // and 168 / 240.
    EXPECT_EQ(detector.Detect(red), cv::Rect(96, 72, 128, 96));
    cv::Mat grey(240, 320, CV_8UC3, cv::Scalar(128, 128, 128));
    EXPECT_EQ(detector.Detect(grey), cv::Rect());
}

TEST(HvFaceDetect, MissingOrBrokenModelFilesFailCleanly)
{
    ScratchFolder empty;
    HvFaceDetect detector;
    // An empty folder has no model files to load, so EnsureLoaded must return false.
    EXPECT_FALSE(detector.EnsureLoaded(empty.Path()));

    ScratchFolder broken;
    // A file that does not parse as a network, next to an empty weights file, must make loading
    // return false rather than throw.
    std::ofstream(broken.Path() / "fp16.dat") << "layer { this is not a network";
    std::ofstream(broken.Path() / "fp16.model") << "";
    EXPECT_FALSE(detector.EnsureLoaded(broken.Path()));

    cv::Mat red(240, 320, CV_8UC3, cv::Scalar(0, 0, 255));
    // After failed loads, Detect must still answer, with an empty rectangle.
    EXPECT_EQ(detector.Detect(red), cv::Rect()) << "nothing loaded, nothing found";
}

TEST(HvFaceDetect, IsLoadedOnceAndKept)
{
    HvFaceDetect detector;
    ASSERT_TRUE(detector.EnsureLoaded(kModel));
    ScratchFolder empty;
    // A later call succeeds even with an empty folder, so the net loaded first is kept and the new
    // path is not read.
    EXPECT_TRUE(detector.EnsureLoaded(empty.Path())) << "a later capture does not load again";
    cv::Mat red(240, 320, CV_8UC3, cv::Scalar(0, 0, 255));
    EXPECT_EQ(detector.Detect(red), cv::Rect(96, 72, 128, 96));
}

TEST(HvFaceDetect, TheFaceIsCutFromTheMirroredFrame)
{
    // Red enough everywhere to be a face, with a blue ramp from left to right.
    cv::Mat original(240, 320, CV_8UC3);
    for (int x = 0; x < 320; ++x)
        original.col(x).setTo(cv::Scalar(x * 255 / 319, 60, 255));
    HvFaceDetect detector;
    ASSERT_TRUE(detector.EnsureLoaded(kModel));
    cv::Mat frame = original.clone();
    const cv::Rect face = detector.Detect(frame);
    ASSERT_EQ(face, cv::Rect(96, 72, 128, 96));

    cv::Mat mirrored;
    cv::flip(original, mirrored, 1);
    // A NORM_INF of 0 requires exact equality with the flipped original.
    EXPECT_EQ(cv::norm(frame, mirrored, cv::NORM_INF), 0.0) << "the step mirrors the frame in place";
    const std::optional<cv::Mat> cut = CutFace(frame, face);
    ASSERT_TRUE(cut);
    // {66, 42, 188, 156} is the cut region of the detected box, as in the cut table. It is taken
    // from the mirrored frame, not the original.
    EXPECT_EQ(cv::norm(*cut, mirrored(cv::Rect(66, 42, 188, 156)), cv::NORM_INF), 0.0);
}

TEST(FileFrameSource, DeliversUprightBgrFramesAndThenNoneWithoutWaiting)
{
    ScratchFolder folder;
    const fs::path video = folder.Path() / "upright.avi";
    ASSERT_TRUE(WriteVideo(video, RedOverBlue(), 3));
    FileFrameSource source(video.string());
    ASSERT_EQ(source.DeviceCount(), 1);
    EXPECT_EQ(source.DeviceName(0), "upright.avi");
    EXPECT_FALSE(source.OpenDevice(1));
    ASSERT_TRUE(source.OpenDevice(0));

    cv::Mat frame;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(source.GrabFrame(frame)) << i;
        ASSERT_EQ(frame.type(), CV_8UC3);
        ASSERT_EQ(frame.size(), cv::Size(320, 240));
        // Pixels are read as BGR, so index 2 is red and index 0 is blue. Red on top and blue at
        // the bottom show that the frames come back upright and in BGR order.
        const cv::Vec3b top = frame.at<cv::Vec3b>(20, 160);
        const cv::Vec3b bottom = frame.at<cv::Vec3b>(220, 160);
        EXPECT_GT(top[2], 200);
        EXPECT_LT(top[0], 60);
        EXPECT_GT(bottom[0], 200);
        EXPECT_LT(bottom[2], 60);
    }
    // After the last frame, GrabFrame must fail within a second instead of waiting for more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(source.GrabFrame(frame));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    source.CloseDevice();
    // A second close must be allowed, and grabbing after a close fails.
    source.CloseDevice();
    EXPECT_FALSE(source.GrabFrame(frame));
}

TEST(FileFrameSource, AFileThatIsNoVideoDoesNotOpen)
{
    ScratchFolder folder;
    std::ofstream(folder.Path() / "not.avi") << "plain text";
    FileFrameSource source((folder.Path() / "not.avi").string());
    // A file named like a video that holds only text must fail to open.
    EXPECT_FALSE(source.OpenDevice(0));
}

TEST(CaptureLoopOnOpenCv, AVideoOfARedSquareGivesTheFaceAsAJpegOfTheCutSize)
{
    ScratchFolder folder;
    const fs::path video = folder.Path() / "red_square.avi";
    ASSERT_TRUE(WriteVideo(video, RedSquareOnGrey(), 10));
    FileFrameSource source(video.string());
    HvFaceDetect detector;
    ASSERT_TRUE(detector.EnsureLoaded(kModel));
    RecordingSink sink;
    CaptureControl control;
    SetDialogPreviewSizes(control);
    CaptureLoop loop(source, detector, sink, control);

    ASSERT_TRUE(loop.FindCamera());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(loop.Step());
    ASSERT_FALSE(sink.Faces().empty());
    // The shown face is scaled to the 165 x 168 preview area, while loop.Face() keeps the cut's
    // own size of 188 x 156.
    EXPECT_EQ(sink.Faces().front(), cv::Size(165, 168));
    ASSERT_EQ(loop.Face().size(), cv::Size(188, 156));

    const std::string text = EncodeJpegBase64("JPG", loop.Face());
    std::string bytes;
    Base64Decode(text, bytes);
    const cv::Mat jpeg = cv::imdecode(std::vector<unsigned char>(bytes.begin(), bytes.end()), cv::IMREAD_COLOR);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(jpeg.size(), cv::Size(188, 156));
    // The middle of the cut is the red square.
    const cv::Vec3b middle = jpeg.at<cv::Vec3b>(78, 94);
    EXPECT_GT(middle[2], 200);
    EXPECT_LT(middle[1], 60);
}

} // namespace
