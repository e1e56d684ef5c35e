#pragma once
// What the dialog and its capture thread share: the stop flag, the chosen camera and the sizes of
// the two preview areas. The dialog (GUI thread) writes, the capture thread reads; all of it is
// atomic or locked. Owned by the dialog, which joins the thread before it goes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class StopSignal {
public:
    void Set();
    void Clear();
    bool IsSet() const { return m_set.load(); }
    // Waits `duration`, or less when the signal is set meanwhile.
    void Wait(std::chrono::milliseconds duration);

private:
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

struct PreviewSize {
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

struct CaptureControl {
    StopSignal stop;
    std::atomic<int> cameraIndex{0};
    PreviewSize live; // the live preview's client area
    PreviewSize face; // the face preview's client area
};
