#pragma once
// The library's own values for the life of the process: the detector (loaded by the first capture
// and kept), the text the last capture returned, and whether a capture is running. The dialog's
// nested event loop can let a second call in (another frame or window of the page); that call
// answers empty text at once. Lives on the GUI thread; owned by the exported function.

#include <filesystem>
#include <string>

#include "VkFaceCapture/face_detector.h"
#include "VkFaceCapture/frame_source.h"
#include "platform/message_box.h"

class CVkFaceCaptureApp {
public:
    explicit CVkFaceCaptureApp(FaceDetector& detector);

    // Runs the capture dialog over `source`; the models lie in `modelFolder`. Answers the accepted
    // face as base64 JPEG text, or empty text; the text stays valid until the next call.
    const char* CaptureFace(FrameSource& source, IMessageBox& boxes, const std::filesystem::path& modelFolder);

private:
    FaceDetector& m_detector;
    std::string m_result;
    bool m_running = false;
};
