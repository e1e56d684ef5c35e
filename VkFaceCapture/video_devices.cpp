/*
 * Lists V4L2 capture nodes. Names are filtered to /dev/video<digits> and sorted by number. Each
 * node is asked for its capabilities, and only video-capture nodes are kept, with their driver
 * names.
 */
#include "VkFaceCapture/video_devices.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr const char* kNodePrefix = "video";

// The number after "video" in the node's file name; -1 when the name is not video<digits>.
long NodeNumber(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t prefix = std::strlen(kNodePrefix);
    // At most 9 digits, so std::stol cannot overflow even a 32-bit long. "video" alone or
    // "video1a" give -1; "video12" gives 12.
    if (name.size() <= prefix || name.compare(0, prefix, kNodePrefix) != 0 || name.size() - prefix > 9)
        return -1;
    const std::string digits = name.substr(prefix);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stol(digits);
}

} // namespace

std::vector<std::string> V4l2DeviceLayer::Nodes()
{
    std::vector<std::string> nodes;
    std::error_code error;
    // With the error code, an unreadable /dev gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error))
        if (NodeNumber(entry.path().string()) >= 0)
            nodes.push_back(entry.path().string());
    return nodes;
}

std::optional<VideoNodeInfo> V4l2DeviceLayer::Query(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    v4l2_capability cap{};
    const int answer = ::ioctl(fd, VIDIOC_QUERYCAP, &cap);
    ::close(fd);
    if (answer != 0)
        return std::nullopt;
    VideoNodeInfo info;
    // With V4L2_CAP_DEVICE_CAPS set, device_caps describes this node rather than the whole device.
    info.capabilities = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    const char* card = reinterpret_cast<const char*>(cap.card);
    // The card field is a fixed array that need not end in NUL; strnlen bounds the copy.
    info.card.assign(card, strnlen(card, sizeof cap.card));
    return info;
}

std::vector<CameraDevice> ListCameras(VideoDeviceLayer& layer)
{
    std::vector<std::pair<long, std::string>> numbered;
    for (const std::string& path : layer.Nodes())
        if (const long number = NodeNumber(path); number >= 0)
            numbered.emplace_back(number, path);
    // Pairs sort by number first, so video2 comes before video10.
    std::sort(numbered.begin(), numbered.end());

    std::vector<CameraDevice> cameras;
    for (const auto& [number, path] : numbered) {
        const std::optional<VideoNodeInfo> info = layer.Query(path);
        if (!info || !(info->capabilities & V4L2_CAP_VIDEO_CAPTURE))
            continue;
        const std::string name = info->card.substr(0, info->card.find('\0'));
        cameras.push_back(CameraDevice{path, name.empty() ? std::nullopt : std::optional<std::string>(name)});
    }
    return cameras;
}
