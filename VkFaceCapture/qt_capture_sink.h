#pragma once
// The capture loop's sink for the dialog: each picture is deep-copied into a QImage on the capture
// thread and handed to the GUI thread by a queued call; nothing blocks, because the GUI thread joins
// the capture thread. At most one call per kind of picture waits in the queue and it shows the
// newest picture of that kind, so that a source faster than the screen cannot pile pictures up.
// Calls still queued when the receiver is destroyed are dropped by Qt.
// Called on the capture thread; owned by the dialog, which outlives that thread.

#include <QImage>
#include <QObject>

#include <functional>
#include <mutex>

#include "VkFaceCapture/capture_loop.h"

// A deep copy of an 8-bit BGR (or grey) picture; a null image for anything else.
QImage ToQImage(const cv::Mat& picture);

class QtCaptureSink final : public CaptureSink {
public:
    using ShowPicture = std::function<void(const QImage&)>;
    struct Handlers {
        ShowPicture frame;
        ShowPicture face;
        std::function<void()> cameraFailed;
    };

    // The handlers run on `receiver`'s thread.
    QtCaptureSink(QObject& receiver, Handlers handlers);

    void ShowFrame(const cv::Mat& frame) override;
    void ShowFace(const cv::Mat& face) override;
    void CameraFailed() override;

private:
    // The newest picture of one kind and whether a call to show it is queued.
    struct Slot {
        std::mutex mutex;
        QImage newest;
        bool queued = false;
    };

    void Post(Slot& slot, const ShowPicture& show, const cv::Mat& picture);

    QObject& m_receiver;
    Handlers m_handlers;
    Slot m_frame;
    Slot m_face;
};
