#include "transfer/live_update_dlg.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/process_control.h"
#include "transfer/hv_update_digest.h"

namespace {

constexpr const char* kFailureCaption = "升级失败";
// The program name the installer sees; it has no arguments.
constexpr const char* kInstallerName = "VireroPelvane";

} // namespace

CLiveUpdateDlg::CLiveUpdateDlg(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IProcessControl& processes,
                               HvLiveUpdateKeys keys, QWidget* parent)
    : CDowloadFileDlg(boxes, cookies, parent), m_processes(processes), m_keys(std::move(keys))
{
    SetCaptionText("正在升级......");
}

CLiveUpdateDlg::~CLiveUpdateDlg()
{
    if (m_installer >= 0)
        ::close(m_installer);
}

int CLiveUpdateDlg::Fetch(const std::string& cookie, const HvCurlProgress& progress)
{
    HvCurlClient client(m_keys.caFile);
    const std::string& url = Url();
    // The URL is https (the caller saw to it); a cookie is never sent off the host or down to http,
    // and neither may the installer come from there.
    const int code = client.Download(url, LocalPath(), cookie, progress,
                                     [&url](std::string_view next) { return CookieMayFollowRedirect(url, next); });
    if (code != 0)
        return code;
    m_installer = ::open(LocalPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_installer >= 0)
        m_digest = ComputeUpdateDigest(m_installer, m_keys.passphrase);
    return 0;
}

MessageBoxRequest CLiveUpdateDlg::DownloadFailedBox()
{
    return MessageBoxRequest{"失败原因：下载文件失败！", kFailureCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::None};
}

int CLiveUpdateDlg::OnArrival()
{
    CDowloadFileDlg::OnArrival();
    if (!m_digest || *m_digest != m_expectedDigest)
        return Refuse();
    // Started from the descriptor that was checked: a file put at the path meanwhile never runs.
    if (!m_processes.StartDetachedFile(m_installer, kInstallerName))
        return Refuse();
    return 1;
}

int CLiveUpdateDlg::Refuse()
{
    hide();
    Boxes().Show(MessageBoxRequest{"失败原因：下载文件时发生意外错误！（0068）", kFailureCaption, MsgButtons::Ok,
                                   MsgIcon::None, MsgOwner::None});
    return 0;
}
