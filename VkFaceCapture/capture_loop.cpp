/*
 * Drives one capture: Run calls FindCamera, then Step until it returns false. Each pass checks the
 * shared stop flag, so the dialog's join returns promptly. Step reopens the device when the dialog
 * picks another camera, shows each frame resized to the live preview, and runs detection on every
 * second frame, keeping the last face cut for Face().
 */
#include "VkFaceCapture/capture_loop.h"

#include <opencv2/imgproc.hpp>

#include "VkFaceCapture/face_select.h"

namespace {

constexpr std::chrono::milliseconds kNoFrameWait{100};
constexpr std::chrono::milliseconds kBeforeDetectionWait{3};

} // namespace

CaptureLoop::CaptureLoop(FrameSource& source, FaceDetector& detector, CaptureSink& sink, CaptureControl& control)
    : m_source(source),
      m_detector(detector),
      m_sink(sink),
      m_control(control)
{
}

bool CaptureLoop::FindCamera()
{
    const int count = m_source.DeviceCount();
    int index = m_control.cameraIndex;
    while (index < count && !m_control.stop.IsSet()) {
        if (m_source.OpenDevice(index) && m_source.GrabFrame(m_frame))
            break;
        // The shared index moves too, so later Steps agree with it. For example, with 3 cameras
        // and index 1 failing, index 2 is tried next.
        m_control.cameraIndex = ++index;
        m_source.CloseDevice();
    }
    m_current = index;
    return index < count && !m_control.stop.IsSet();
}

bool CaptureLoop::Step()
{
    if (m_control.stop.IsSet())
        return false;
    if (const int chosen = m_control.cameraIndex; chosen != m_current) {
        m_source.CloseDevice();
        m_source.OpenDevice(chosen);
        m_current = chosen;
    }
    if (!m_source.GrabFrame(m_frame)) {
        // With no frame, it waits up to 100 ms (cut short by a stop) and tries again on the next
        // pass.
        m_control.stop.Wait(kNoFrameWait);
        return !m_control.stop.IsSet();
    }
    const cv::Mat preview = Resized(m_frame, m_control.live);
    if (preview.empty())
        return !m_control.stop.IsSet();
    m_sink.ShowFrame(preview);

    // Counter 0 detects, 1 skips, 2 detects, and so on: every other frame goes to the detector.
    if (m_counter++ % 2 == 1)
        return !m_control.stop.IsSet();
    m_control.stop.Wait(kBeforeDetectionWait);
    const cv::Rect face = m_detector.Detect(m_frame);
    if (m_control.stop.IsSet())
        return false;

    std::optional<cv::Mat> cut = CutFace(m_frame, face);
    if (!cut || m_control.stop.IsSet())
        return !m_control.stop.IsSet();
    m_face = std::move(*cut);
    if (const cv::Mat shown = Resized(m_face, m_control.face); !shown.empty())
        m_sink.ShowFace(shown);
    return !m_control.stop.IsSet();
}

void CaptureLoop::Run()
{
    try {
        if (!FindCamera()) {
            if (!m_control.stop.IsSet())
                m_sink.CameraFailed();
        } else {
            while (Step()) {
            }
        }
    } catch (const cv::Exception&) {
        // An image library failure ends the capture; the dialog stays until the user ends it.
    }
    m_source.CloseDevice();
}

cv::Mat CaptureLoop::Resized(const cv::Mat& picture, const PreviewSize& size)
{
    const int width = size.width;
    const int height = size.height;
    // A zero or negative preview size gives an empty picture, which callers skip instead of
    // showing.
    if (width <= 0 || height <= 0)
        return {};
    cv::Mat resized;
    cv::resize(picture, resized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    return resized;
}
