#pragma once
// The capture loop's sink for the dialog: each picture is deep-copied into a QImage on the capture
// thread and handed to the GUI thread by a queued call; nothing blocks, because the GUI thread joins
// the capture thread. Calls still queued when the receiver is destroyed are dropped by Qt.
// Called on the capture thread; owned by the dialog, which outlives that thread.

#include <QImage>
#include <QObject>

#include <functional>

#include "VkFaceCapture/capture_loop.h"

// A deep copy of an 8-bit BGR (or grey) picture; a null image for anything else.
QImage ToQImage(const cv::Mat& picture);

class QtCaptureSink final : public CaptureSink {
public:
    struct Handlers {
        std::function<void(const QImage&)> frame;
        std::function<void(const QImage&)> face;
        std::function<void()> cameraFailed;
    };

    // The handlers run on `receiver`'s thread.
    QtCaptureSink(QObject& receiver, Handlers handlers);

    void ShowFrame(const cv::Mat& frame) override;
    void ShowFace(const cv::Mat& face) override;
    void CameraFailed() override;

private:
    void Post(std::function<void()> call);

    QObject& m_receiver;
    Handlers m_handlers;
};
