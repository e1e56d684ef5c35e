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
    return QImage(picture.data, picture.cols, picture.rows, static_cast<qsizetype>(picture.step), format).copy();
}

QtCaptureSink::QtCaptureSink(QObject& receiver, Handlers handlers)
    : m_receiver(receiver)
    , m_handlers(std::move(handlers))
{
}

void QtCaptureSink::ShowFrame(const cv::Mat& frame)
{
    Post([show = m_handlers.frame, image = ToQImage(frame)] { show(image); });
}

void QtCaptureSink::ShowFace(const cv::Mat& face)
{
    Post([show = m_handlers.face, image = ToQImage(face)] { show(image); });
}

void QtCaptureSink::CameraFailed()
{
    Post(m_handlers.cameraFailed);
}

void QtCaptureSink::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&m_receiver, std::move(call), Qt::QueuedConnection);
}
