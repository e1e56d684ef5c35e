/*
 * Wraps one cv::VideoCapture so that OpenCV exceptions become false results or are swallowed.
 */
#include "VkFaceCapture/opencv_frame_source.h"

bool OpenCvFrameSource::Open(const std::string& path, int api)
{
    try {
        return m_capture.open(path, api) && m_capture.isOpened();
    } catch (const cv::Exception&) {
        return false;
    }
}

bool OpenCvFrameSource::GrabFrame(cv::Mat& frame)
{
    if (!m_capture.isOpened())
        return false;
    try {
        // Frames that are empty or not 8-bit 3-channel count as no frame, which keeps the
        // FrameSource contract.
        return m_capture.read(frame) && !frame.empty() && frame.type() == CV_8UC3;
    } catch (const cv::Exception&) {
        return false;
    }
}

void OpenCvFrameSource::CloseDevice()
{
    try {
        m_capture.release();
    } catch (const cv::Exception&) {
    }
}
