#pragma once
// A frame source over a video file, read with FFmpeg: one device, named by the file, that delivers
// the file's frames once through. Stands in for a camera, which the test machines do not have.
// Threads and owner as for FrameSource.

#include "VkFaceCapture/opencv_frame_source.h"

class FileFrameSource final : public OpenCvFrameSource {
public:
    explicit FileFrameSource(std::string path);
    ~FileFrameSource() override;

    int DeviceCount() override { return 1; }
    std::optional<std::string> DeviceName(int index) override;
    bool OpenDevice(int index) override;

private:
    std::string m_path;
};
