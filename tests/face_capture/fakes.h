/*
 * Each double guards its state with its own mutex and offers counters and logs for the test to
 * read afterwards. The frame source logs every open and close in order. It gives solid-colour
 * frames of the opened device's size until that device's frame budget runs out. The detector
 * returns its scripted rectangles in turn, then one fixed rectangle. The sink keeps only the sizes
 * of what it is shown.
 */
#pragma once
// Doubles for the capture loop: a camera list with scripted devices, a detector with scripted face
// rectangles, and a sink that records what would be shown. Safe to read from the test's thread
// while a capture thread uses them.

#include <opencv2/core.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VkFaceCapture/capture_loop.h"

struct FakeDevice {
    // std::nullopt stands for a device that has no name. Setting opens to false makes OpenDevice
    // fail for this device.
    std::optional<std::string> name;
    bool opens = true;
    int frames = -1; // frames it delivers after opening; -1 without end
    cv::Scalar colour{128, 128, 128};
    cv::Size size{320, 240};
};

class FakeFrameSource final : public FrameSource {
public:
    explicit FakeFrameSource(std::vector<FakeDevice> devices) : m_devices(std::move(devices)) {}

    int DeviceCount() override
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_devices.size());
    }
    std::optional<std::string> DeviceName(int index) override
    {
        std::lock_guard lock(m_mutex);
        // at() throws std::out_of_range for an index outside the list instead of returning
        // std::nullopt.
        return m_devices.at(static_cast<std::size_t>(index)).name;
    }
    bool OpenDevice(int index) override
    {
        std::lock_guard lock(m_mutex);
        // The attempt is logged before the check, so Events also records failed opens and bad
        // indexes.
        m_events.push_back("open " + std::to_string(index));
        const bool opens = index >= 0 && index < static_cast<int>(m_devices.size()) &&
                           m_devices[static_cast<std::size_t>(index)].opens;
        // A failed open leaves nothing open, so later grabs return false.
        m_open = opens ? index : -1;
        if (opens)
            m_left = m_devices[static_cast<std::size_t>(index)].frames;
        return opens;
    }
    bool GrabFrame(cv::Mat& frame) override
    {
        std::lock_guard lock(m_mutex);
        // A budget of 0 means used up. A budget of -1 is never decremented, so it never reaches 0.
        // For example, with frames = 2 the budget goes 2 to 1 to 0, and the third grab fails.
        if (m_open < 0 || m_left == 0)
            return false;
        if (m_left > 0)
            --m_left;
        // Counts only successful grabs.
        ++m_grabs;
        const FakeDevice& device = m_devices[static_cast<std::size_t>(m_open)];
        frame = cv::Mat(device.size, CV_8UC3, device.colour);
        return true;
    }
    void CloseDevice() override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back("close");
        // The budget is left as it is. The next successful open replaces it.
        m_open = -1;
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    int Grabs() const
    {
        std::lock_guard lock(m_mutex);
        return m_grabs;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<FakeDevice> m_devices;
    std::vector<std::string> m_events;
    int m_open = -1;
    int m_left = 0;
    int m_grabs = 0;
};

class FakeDetector final : public FaceDetector {
public:
    // Each detection answers the next scripted face; once they are used up, `afterwards`.
    explicit FakeDetector(std::deque<cv::Rect> faces = {}, cv::Rect afterwards = {})
        : m_faces(std::move(faces)),
          m_afterwards(afterwards)
    {
    }

    bool EnsureLoaded(const std::filesystem::path&) override
    {
        std::lock_guard lock(m_mutex);
        ++m_loads;
        return m_loadable;
    }
    // The frame's contents are ignored. Only the call order decides the answer.
    cv::Rect Detect(cv::Mat& frame) override
    {
        std::lock_guard lock(m_mutex);
        ++m_detections;
        // Once the queue is empty, every call returns m_afterwards, which defaults to an empty
        // rectangle, meaning no face.
        if (m_faces.empty())
            return m_afterwards;
        const cv::Rect face = m_faces.front();
        m_faces.pop_front();
        return face;
    }

    // Every EnsureLoaded call is counted, whether it succeeds or not.
    void SetLoadable(bool loadable)
    {
        std::lock_guard lock(m_mutex);
        m_loadable = loadable;
    }
    int Loads() const
    {
        std::lock_guard lock(m_mutex);
        return m_loads;
    }
    int Detections() const
    {
        std::lock_guard lock(m_mutex);
        return m_detections;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<cv::Rect> m_faces;
    cv::Rect m_afterwards;
    bool m_loadable = true;
    int m_loads = 0;
    int m_detections = 0;
};

class RecordingSink final : public CaptureSink {
public:
    void ShowFrame(const cv::Mat& frame) override
    {
        std::lock_guard lock(m_mutex);
        // Only sizes are kept, so tests compare how frames were scaled, not their pixels.
        m_frames.push_back(frame.size());
    }
    void ShowFace(const cv::Mat& face) override
    {
        std::lock_guard lock(m_mutex);
        m_faces.push_back(face.size());
    }
    void CameraFailed() override
    {
        std::lock_guard lock(m_mutex);
        ++m_failures;
    }

    std::vector<cv::Size> Frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    std::vector<cv::Size> Faces() const
    {
        std::lock_guard lock(m_mutex);
        return m_faces;
    }
    int Failures() const
    {
        std::lock_guard lock(m_mutex);
        return m_failures;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<cv::Size> m_frames;
    std::vector<cv::Size> m_faces;
    int m_failures = 0;
};

// Preview areas about the size of the dialog's live picture and face.
inline void SetDialogPreviewSizes(CaptureControl& control)
{
    // The opencv path test expects the first face shown to be exactly 165 x 168, the face area set
    // here.
    control.live.width = 361;
    control.live.height = 289;
    control.face.width = 165;
    control.face.height = 168;
}
