#pragma once
// The machine's video capture devices, read through a small device layer (the V4L2 nodes
// /dev/video<N> and their VIDIOC_QUERYCAP answers) so that the listing can be checked with a fake.
// Any thread; the layer is owned by whoever lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VideoNodeInfo {
    std::uint32_t capabilities = 0; // the node's own capabilities (V4L2_CAP_*)
    std::string card;               // the driver's name for the device, as reported
};

class VideoDeviceLayer {
public:
    virtual ~VideoDeviceLayer() = default;
    // The paths of the video nodes, in any order.
    virtual std::vector<std::string> Nodes() = 0;
    // What the node says of itself; nullopt when it cannot be opened or asked.
    virtual std::optional<VideoNodeInfo> Query(const std::string& path) = 0;
};

// /dev/video<N> and the ioctl.
class V4l2DeviceLayer final : public VideoDeviceLayer {
public:
    std::vector<std::string> Nodes() override;
    std::optional<VideoNodeInfo> Query(const std::string& path) override;
};

struct CameraDevice {
    std::string path;
    std::optional<std::string> name; // nullopt when the driver gives no name

    bool operator==(const CameraDevice&) const = default;
};

// The nodes that capture video, in the order of their numbers. Metadata and output nodes are left
// out: a UVC camera has both a capture and a metadata node, and only the first delivers frames.
std::vector<CameraDevice> ListCameras(VideoDeviceLayer& layer);
