// The library's one export. A C function: no exception may leave it.
#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <memory>

#include "VkFaceCapture/camera_ds.h"
#include "VkFaceCapture/cvk_face_capture_app.h"
#include "VkFaceCapture/file_frame_source.h"
#include "VkFaceCapture/hv_face_detect.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"

namespace {

// Where the frames come from: the machine's cameras, or -- for end-to-end tests on machines without
// one -- the video file that HV_TEST_FACE_VIDEO names.
std::unique_ptr<FrameSource> MakeFrameSource(VideoDeviceLayer& devices)
{
    if (const char* video = std::getenv("HV_TEST_FACE_VIDEO"); video && *video)
        return std::make_unique<FileFrameSource>(video);
    return std::make_unique<CCameraDS>(devices);
}

} // namespace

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
