/*
 * Converts each picture to an owned QImage on the capture thread and keeps one pending show per
 * kind. A later picture replaces the one that is waiting.
 */
#include "VkFaceCapture/qt_capture_sink.h"

#include <QMetaObject>

QImage ToQImage(const cv::Mat& picture)
{
    QImage::Format format;
    switch (picture.type()) {
    case CV_8UC3: format = QImage::Format_BGR888; break;
    case CV_8UC1: format = QImage::Format_Grayscale8; break;
    default: return {};
    }
    // The wrapper borrows the Mat's pixels and row step; copy() detaches them so the capture
    // thread may reuse the Mat.
    return QImage(picture.data, picture.cols, picture.rows, static_cast<qsizetype>(picture.step), format).copy();
}

QtCaptureSink::QtCaptureSink(QObject& receiver, Handlers handlers)
    : m_receiver(receiver),
      m_handlers(std::move(handlers))
{
}

void QtCaptureSink::ShowFrame(const cv::Mat& frame)
{
    Post(m_frame, m_handlers.frame, frame);
}

void QtCaptureSink::ShowFace(const cv::Mat& face)
{
    Post(m_face, m_handlers.face, face);
}

void QtCaptureSink::CameraFailed()
{
    QMetaObject::invokeMethod(&m_receiver, m_handlers.cameraFailed, Qt::QueuedConnection);
}

void QtCaptureSink::Post(Slot& slot, const ShowPicture& show, const cv::Mat& picture)
{
    QImage image = ToQImage(picture);
    {
        std::lock_guard lock(slot.mutex);
        slot.newest = std::move(image);
        // The call already queued will pick up this newer picture.
        if (slot.queued)
            return;
        slot.queued = true;
    }
    QMetaObject::invokeMethod(
        &m_receiver,
        [&slot, show] {
            QImage newest;
            {
                std::lock_guard lock(slot.mutex);
                newest = std::move(slot.newest);
                slot.queued = false;
            }
            // The picture is shown outside the lock, so a picture posted meanwhile queues a new
            // call instead of waiting.
            show(newest);
        },
        Qt::QueuedConnection);
}
