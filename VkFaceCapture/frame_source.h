#pragma once
// Where the capture loop gets its frames from: a list of devices and one open device at a time.
// The dialog reads the device list on the GUI thread before the capture thread starts; from then on
// only the capture thread uses the source. Owned by whoever starts the capture (the export).

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

class FrameSource {
public:
    virtual ~FrameSource() = default;

    virtual int DeviceCount() = 0;
    // The device's name, or nullopt when it cannot be read (the caller then shows the index).
    virtual std::optional<std::string> DeviceName(int index) = 0;
    virtual bool OpenDevice(int index) = 0;
    // One 8-bit, 3-channel BGR frame, top row first, into `frame`; false when none came within the
    // source's bound. `frame` is the caller's to change (detection mirrors it).
    virtual bool GrabFrame(cv::Mat& frame) = 0;
    // Safe to call at any time, also twice.
    virtual void CloseDevice() = 0;
};
