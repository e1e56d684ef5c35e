// The camera list from the video nodes and what each says of itself.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <map>

#include "VkFaceCapture/camera_ds.h"
#include "VkFaceCapture/video_devices.h"

void PrintTo(const CameraDevice& d, std::ostream* out)
{
    *out << d.path << " '" << d.name.value_or("<none>") << "'";
}

namespace {

class FakeDeviceLayer final : public VideoDeviceLayer {
public:
    explicit FakeDeviceLayer(std::map<std::string, std::optional<VideoNodeInfo>> nodes) : m_nodes(std::move(nodes)) {}

    // Paths come out in std::map string order, which puts "/dev/video10" before "/dev/video2". The
    // ordering case therefore shows that ListCameras sorts by number itself.
    std::vector<std::string> Nodes() override
    {
        std::vector<std::string> paths;
        for (const auto& [path, info] : m_nodes)
            paths.push_back(path);
        return paths;
    }
    // A std::nullopt entry stands for a node that could not be queried.
    std::optional<VideoNodeInfo> Query(const std::string& path) override { return m_nodes.at(path); }

private:
    std::map<std::string, std::optional<VideoNodeInfo>> m_nodes;
};

// Capture plus streaming marks a node that gets listed. Metadata plus streaming marks the second
// node of a UVC camera, which is left out.
constexpr std::uint32_t kCapture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
constexpr std::uint32_t kMetadata = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;

struct ListCase {
    const char* name;
    std::map<std::string, std::optional<VideoNodeInfo>> nodes;
    std::vector<CameraDevice> expected;
};

// Nodes without the capture bit are dropped, as are names not ending in a number, such as
// "/dev/video-loop". An empty driver name gives std::nullopt, and a node that cannot be queried is
// skipped.
const ListCase kListCases[] = {
    {"a UVC camera's capture node is listed, its metadata node is not",
     {{"/dev/video0", VideoNodeInfo{kCapture, "USB Camera: HD 720P"}},
      {"/dev/video1", VideoNodeInfo{kMetadata, "USB Camera: HD 720P"}}},
     {{"/dev/video0", "USB Camera: HD 720P"}}},
    {"a driver without a name gives no name",
     {{"/dev/video0", VideoNodeInfo{kCapture, ""}}, {"/dev/video2", VideoNodeInfo{kCapture, "集成摄像头"}}},
     {{"/dev/video0", std::nullopt}, {"/dev/video2", "集成摄像头"}}},
    {"nodes are in the order of their numbers, not of their names",
     {{"/dev/video10", VideoNodeInfo{kCapture, "ten"}}, {"/dev/video2", VideoNodeInfo{kCapture, "two"}}},
     {{"/dev/video2", "two"}, {"/dev/video10", "ten"}}},
    {"a node that cannot be asked and other device names are left out",
     {{"/dev/video0", std::nullopt},
      {"/dev/video-loop", VideoNodeInfo{kCapture, "x"}},
      {"/dev/video3", VideoNodeInfo{V4L2_CAP_VIDEO_OUTPUT, "out"}}},
     {}},
    {"no nodes, no cameras", {}, {}},
};

class ListCamerasTable : public testing::TestWithParam<ListCase> {};

TEST_P(ListCamerasTable, Lists)
{
    FakeDeviceLayer layer(GetParam().nodes);
    EXPECT_EQ(ListCameras(layer), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListCamerasTable, testing::ValuesIn(kListCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CCameraDS, NamesDevicesByListPositionAndRefusesWhatIsNotListed)
{
    FakeDeviceLayer layer({{"/dev/video0", VideoNodeInfo{kCapture, ""}},
                           {"/dev/video1", VideoNodeInfo{kMetadata, "meta"}},
                           {"/dev/video4", VideoNodeInfo{kCapture, "Front"}}});
    // Indexes count only the listed cameras: 0 is /dev/video0 and 1 is /dev/video4, since the
    // metadata node is dropped, so DeviceCount is 2.
    CCameraDS camera(layer);
    ASSERT_EQ(camera.DeviceCount(), 2);
    EXPECT_EQ(camera.DeviceName(0), std::nullopt);
    EXPECT_EQ(camera.DeviceName(1), "Front");
    // An index past the list gives no name, and opening it or a negative index fails.
    EXPECT_EQ(camera.DeviceName(2), std::nullopt);
    EXPECT_FALSE(camera.OpenDevice(2));
    EXPECT_FALSE(camera.OpenDevice(-1));
    cv::Mat frame;
    EXPECT_FALSE(camera.GrabFrame(frame)) << "nothing is open";
    // Closing with nothing open, even twice, must be allowed.
    camera.CloseDevice();
    camera.CloseDevice();
}

} // namespace
