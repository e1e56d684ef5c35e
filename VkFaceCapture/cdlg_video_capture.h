#pragma once
// The capture dialog: frameless and on top, a camera list, the live picture, the face found last
// and the buttons "确   定" (accept: the face as base64 JPEG text) and "关   闭"; the title strip
// drags the window. It runs the capture loop on a thread of its own, which never touches a widget,
// and always joins that thread before it answers or goes.
// Lives on the GUI thread; created on the stack of each capture by CVkFaceCaptureApp.

#include <QDialog>

#include <filesystem>
#include <string>
#include <thread>

#include "VkFaceCapture/capture_control.h"
#include "VkFaceCapture/capture_loop.h"
#include "VkFaceCapture/qt_capture_sink.h"
#include "platform/message_box.h"

class QComboBox;
class QLabel;
class QPushButton;

class CDlgVideoCapture final : public QDialog {
public:
    CDlgVideoCapture(FrameSource& source, FaceDetector& detector, IMessageBox& boxes,
                     std::filesystem::path modelFolder);
    ~CDlgVideoCapture() override;

    // Lists the cameras, loads the detector, starts the capture and runs the dialog modally; the
    // capture thread has ended when it returns. 1 after accept, 2 after close, 0 when it could
    // not start or no camera delivered (the user has been told).
    int DoModal();
    // The accepted face as base64 JPEG text; empty unless accepted with a face.
    const std::string& Result() const { return m_result; }

    // Escape and closing the window end the dialog as "关   闭" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool OnInitDialog();
    void OnAccept();
    void OnCameraFailed();
    void StopCapture();

    FrameSource& m_source;
    FaceDetector& m_detector;
    IMessageBox& m_boxes;
    std::filesystem::path m_modelFolder;
    std::string m_result;

    QLabel* m_title = nullptr;
    QLabel* m_live = nullptr;
    QLabel* m_face = nullptr;
    QComboBox* m_cameras = nullptr;

    CaptureControl m_control;
    QtCaptureSink m_sink;
    CaptureLoop m_loop;
    std::thread m_thread;
};
