// The library's one export. A C function: no exception may leave it.
#include <QApplication>
#include <QThread>

#include <memory>

#include "VkFaceCapture/cvk_face_capture_app.h"
#include "VkFaceCapture/frame_source_choice.h"
#include "VkFaceCapture/hv_face_detect.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"

extern "C" __attribute__((visibility("default"))) const char* captureFace()
{
    // The dialog needs the host's widget application and its thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return "";
    try {
        static HvFaceDetect detector;
        static CVkFaceCaptureApp app(detector);
        V4l2DeviceLayer devices;
        const std::unique_ptr<FrameSource> source = MakeFrameSource(devices);
        const auto boxes = std::make_unique<QtMessageBox>();
        const ProgramLocation library = ProgramLocation::OfModule(reinterpret_cast<const void*>(&captureFace));
        return app.CaptureFace(*source, *boxes, library.folder);
    } catch (...) {
        return "";
    }
}
