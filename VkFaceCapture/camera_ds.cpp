#include "VkFaceCapture/camera_ds.h"

#include <cstdlib>

namespace {

constexpr int kPreferredWidth = 320;
constexpr int kPreferredHeight = 240;

} // namespace

CCameraDS::CCameraDS(VideoDeviceLayer& devices) : m_devices(devices)
{
    // Whole seconds; OpenCV's default of 10 would hold the dialog that long when it stops.
    ::setenv("OPENCV_VIDEOIO_V4L_SELECT_TIMEOUT", "1", 1);
}

CCameraDS::~CCameraDS()
{
    CloseDevice();
}

int CCameraDS::DeviceCount()
{
    m_cameras = ListCameras(m_devices);
    return static_cast<int>(m_cameras.size());
}

std::optional<std::string> CCameraDS::DeviceName(int index)
{
    if (index < 0 || index >= static_cast<int>(m_cameras.size()))
        return std::nullopt;
    return m_cameras[static_cast<std::size_t>(index)].name;
}

bool CCameraDS::OpenDevice(int index)
{
    if (index < 0 || index >= static_cast<int>(m_cameras.size()))
        return false;
    if (!Open(m_cameras[static_cast<std::size_t>(index)].path, cv::CAP_V4L2))
        return false;
    // V4L2 drivers adjust an unsupported size to the nearest they have; frames come in that size.
    try {
        Capture().set(cv::CAP_PROP_FRAME_WIDTH, kPreferredWidth);
        Capture().set(cv::CAP_PROP_FRAME_HEIGHT, kPreferredHeight);
    } catch (const cv::Exception&) {
    }
    return true;
}
