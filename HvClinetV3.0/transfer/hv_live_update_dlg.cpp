#include "transfer/hv_live_update_dlg.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/process_control.h"
#include "transfer/hv_update_digest.h"

namespace {

constexpr const char* kFailureCaption = "升级失败";
// The program name the installer sees; it has no arguments.
constexpr const char* kInstallerName = "VireroPelvane";

} // namespace

CLiveUpdateDlg::Arrival::~Arrival()
{
    if (installer >= 0)
        ::close(installer);
}

CLiveUpdateDlg::CLiveUpdateDlg(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IProcessControl& processes,
                               HvLiveUpdateKeys keys, QWidget* parent)
    : CDowloadFileDlg(boxes, cookies, parent),
      m_processes(processes),
      m_arrival(std::make_shared<Arrival>())
{
    SetCaptionText("正在升级......");
    SetFetch([keys = std::move(keys), arrival = m_arrival](const std::string& url, const std::string& path,
                                                           const std::string& cookie, const HvCurlProgress& progress) {
        HvCurlClient client(keys.caFile);
        // The URL is https (the caller saw to it); a cookie is never sent off the host or down to
        // http, and neither may the installer come from there.
        // The file is the empty one made for this update in its private folder.
        const int code = client.Download(url, path, cookie, progress, HvDownloadFile::Append,
                                         [&url](std::string_view next) { return CookieMayFollowRedirect(url, next); });
        if (code != 0)
            return code;
        arrival->installer = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (arrival->installer >= 0)
            arrival->digest = ComputeUpdateDigest(arrival->installer, keys.passphrase);
        return 0;
    });
}

int CLiveUpdateDlg::OnArrival()
{
    CDowloadFileDlg::OnArrival();
    if (!m_arrival->digest || *m_arrival->digest != m_expectedDigest)
        return Refuse();
    // Started from the descriptor that was checked: a file put at the path meanwhile never runs.
    if (!m_processes.StartDetachedFile(m_arrival->installer, kInstallerName))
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
