/*
 * Runs the capture dialog once per call and keeps its answer in a member, so the returned pointer
 * stays valid after the call returns.
 */
#include "VkFaceCapture/cvk_face_capture_app.h"

#include "VkFaceCapture/cdlg_video_capture.h"

CVkFaceCaptureApp::CVkFaceCaptureApp(FaceDetector& detector) : m_detector(detector) {}

const char* CVkFaceCaptureApp::CaptureFace(FrameSource& source, IMessageBox& boxes,
                                           const std::filesystem::path& modelFolder)
{
    if (m_running)
        return "";
    // Clears the flag on every way out, an exception from the dialog included.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_running);
    CDlgVideoCapture dialog(source, m_detector, boxes, modelFolder);
    dialog.DoModal();
    m_result = dialog.Result();
    return m_result.c_str();
}
