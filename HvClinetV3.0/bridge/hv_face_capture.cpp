#include "bridge/hv_face_capture.h"

#include <dlfcn.h>

HvFaceCapture::HvFaceCapture(IMessageBox& boxes, std::string folder)
    : m_boxes(boxes)
    , m_libraryPath(std::move(folder) + "VkFaceCapture.so")
{
}

std::string HvFaceCapture::CaptureFaceFromCamera()
{
    if (!m_library)
        m_library = ::dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    using CaptureFace = const char* (*)();
    const auto captureFace = m_library ? reinterpret_cast<CaptureFace>(::dlsym(m_library, "captureFace")) : nullptr;
    if (!captureFace) {
        m_boxes.Show(MessageBoxRequest{"加载插件失败！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
        return {};
    }
    const char* text = captureFace();
    return text ? std::string(text) : std::string();
}
