#pragma once
// The machine's cameras through V4L2: the capture nodes with their drivers' names, opened with
// OpenCV's V4L2 back end at 320 x 240 or the size the driver adjusts to; frames come out BGR and
// top row first. A grab waits at most about one second for a frame, so that stopping is quick.
// The dialog lists the devices on its thread; afterwards only the capture thread uses it.
// Owned by the library's export for one capture.

#include <vector>

#include "VkFaceCapture/opencv_frame_source.h"
#include "VkFaceCapture/video_devices.h"

class CCameraDS final : public OpenCvFrameSource {
public:
    // Bounds OpenCV's wait for a frame (read by OpenCV once, at its first wait in the process).
    explicit CCameraDS(VideoDeviceLayer& devices);
    ~CCameraDS() override;

    // Lists the devices anew.
    int DeviceCount() override;
    std::optional<std::string> DeviceName(int index) override;
    bool OpenDevice(int index) override;

private:
    VideoDeviceLayer& m_devices;
    std::vector<CameraDevice> m_cameras;
};
