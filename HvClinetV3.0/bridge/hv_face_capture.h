#pragma once
// captureFaceFromCamera: loads the face-capture library from the program's folder on the first
// call that finds it, keeps it loaded for the rest of the process and calls its captureFace.
// Lives on the GUI thread; owned by the dispatcher.

#include <string>

#include "platform/message_box.h"

class HvFaceCapture {
public:
    // `folder` is the program's folder, with a trailing '/'.
    HvFaceCapture(IMessageBox& boxes, std::string folder);
    HvFaceCapture(const HvFaceCapture&) = delete;
    HvFaceCapture& operator=(const HvFaceCapture&) = delete;
    // The library stays loaded: its dialog code may still be referenced by Qt after the call.
    ~HvFaceCapture() = default;

    // The base64 JPEG text the library returns, or empty text. A library that cannot be loaded,
    // or has no captureFace, is reported to the user with "加载插件失败！"; a failed load is tried
    // again on the next call.
    std::string CaptureFaceFromCamera();

private:
    IMessageBox& m_boxes;
    std::string m_libraryPath;
    void* m_library = nullptr;
};
