#pragma once
// captureFaceFromCamera: loads the face-capture library on the first call that finds it, keeps it
// loaded for the rest of the process and calls its captureFace.
// Lives on the GUI thread; owned by the program's services, which hand it to the bridge.

#include <memory>
#include <string>

#include "bridge/services/hv_desktop_services.h"
#include "platform/message_box.h"
#include "platform/shared_library.h"

class HvFaceCapture final : public IHvFaceCaptureService {
public:
    // `libraryPath` is the library's file (VkFaceCapture.so in the program's folder).
    HvFaceCapture(IMessageBox& boxes, ISharedLibraryLoader& libraries, std::string libraryPath);
    HvFaceCapture(const HvFaceCapture&) = delete;
    HvFaceCapture& operator=(const HvFaceCapture&) = delete;

    // The base64 JPEG text the library returns, or empty text. A library that cannot be loaded,
    // or has no captureFace, is reported to the user with "加载插件失败！"; a failed load is tried
    // again on the next call.
    std::string CaptureFaceFromCamera() override;

private:
    IMessageBox& m_boxes;
    ISharedLibraryLoader& m_libraries;
    std::string m_libraryPath;
    // Opened to stay: its dialog code may still be referenced by Qt after the call.
    std::unique_ptr<ISharedLibrary> m_library;
};

// The box a missing or unusable face-capture library shows.
void ReportFaceCaptureUnavailable(IMessageBox& boxes);
