#pragma once
// A frame source whose open device is an OpenCV VideoCapture: grabbing and closing are the same for
// a camera and for a video file; subclasses list their devices and open them. Used by one thread at
// a time (see FrameSource); owned by whoever starts the capture.

#include <opencv2/videoio.hpp>

#include "VkFaceCapture/frame_source.h"

class OpenCvFrameSource : public FrameSource {
public:
    bool GrabFrame(cv::Mat& frame) override;
    void CloseDevice() override;

protected:
    // Opens `path` with the OpenCV back end `api`; OpenCV errors count as failure.
    bool Open(const std::string& path, int api);
    cv::VideoCapture& Capture() { return m_capture; }

private:
    cv::VideoCapture m_capture;
};
