/*
 * Gives each unavailable service the failure box and result of its function. Services bundles the
 * objects as the dispatcher's services.
 */
#include "bridge/hv_unavailable_services.h"

#include "bridge/hv_face_capture.h"

#include <QCoreApplication>

bool HvUnavailableWord::CannotStartWord()
{
    // Owned as topmost, unlike the main-window boxes here.
    m_boxes.Show(MessageBoxRequest{"打开word失败，请确认是否已经安装MSWORD！", kSystemCaption, MsgButtons::Ok,
                                   MsgIcon::None, MsgOwner::TopMost});
    return false;
}

bool HvUnavailableOfficeApp::CannotStart(const char* text)
{
    // A framework box: the application's name is its caption.
    m_boxes.Show(MessageBoxRequest{text, QCoreApplication::applicationName().toStdString(), MsgButtons::Ok,
                                   MsgIcon::None, MsgOwner::MainWindow});
    return false;
}

void HvUnavailableDesktop::PrintLayout(const HvLayoutPrintRequest&)
{
    m_boxes.Show(MessageBoxRequest{"当前没有设置默认打印机(0)！", kSystemCaption, MsgButtons::Ok, MsgIcon::None,
                                   MsgOwner::MainWindow});
}

void HvUnavailableDesktop::RunLiveUpdate(const std::string&, const std::string&)
{
    m_boxes.Show(
        MessageBoxRequest{"失败原因：下载文件失败！", "升级失败", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
}

std::string HvUnavailableDesktop::CaptureFaceFromCamera()
{
    ReportFaceCaptureUnavailable(m_boxes);
    // Empty text means no face was captured.
    return {};
}

HvBridgeServices HvUnavailableServices::Services()
{
    // The order follows HvBridgeServices: officeApps fills excel and ppt; desktop fills print,
    // liveUpdate, idCard, ieWindow and faceCapture; localData fills the five data services.
    return HvBridgeServices{word,      officeApps, officeApps, desktop,   desktop,   desktop, desktop,
                            localData, localData,  localData,  localData, localData, desktop};
}
