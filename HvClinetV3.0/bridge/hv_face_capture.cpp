/*
 * Loads the face-capture shared library when first needed, keeps it open, and returns the text its
 * captureFace gives. A library that fails to load, or lacks that symbol, shows one message box and
 * yields empty text.
 */
#include "bridge/hv_face_capture.h"

HvFaceCapture::HvFaceCapture(IMessageBox& boxes, ISharedLibraryLoader& libraries, std::string libraryPath)
    : m_boxes(boxes),
      m_libraries(libraries),
      m_libraryPath(std::move(libraryPath))
{
}

std::string HvFaceCapture::CaptureFaceFromCamera()
{
    // A failed Open leaves m_library null, so the next call tries the load again.
    if (!m_library)
        m_library = m_libraries.Open(m_libraryPath, LibraryUnload::Never);
    using CaptureFace = const char* (*)();
    const auto captureFace = m_library ? reinterpret_cast<CaptureFace>(m_library->Symbol("captureFace")) : nullptr;
    if (!captureFace) {
        ReportFaceCaptureUnavailable(m_boxes);
        return {};
    }
    const char* text = captureFace();
    return text ? std::string(text) : std::string();
}

void ReportFaceCaptureUnavailable(IMessageBox& boxes)
{
    boxes.Show(MessageBoxRequest{"加载插件失败！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
}
