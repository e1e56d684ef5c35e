#include "transfer/hv_live_update_service.h"

#include <QUrl>

#include "transfer/hv_installer_file.h"

namespace {

bool IsHttps(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https");
}

} // namespace

MessageBoxRequest LiveUpdateDownloadFailedBox()
{
    return MessageBoxRequest{"失败原因：下载文件失败！", "升级失败", MsgButtons::Ok, MsgIcon::None, MsgOwner::None};
}

void HvLiveUpdateService::RunLiveUpdate(const std::string& installerUrl, const std::string& expectedDigest)
{
    if (m_running)
        return;
    m_running = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{m_running};

    HvInstallerFile installer(m_setup.tempFolder);
    // Whoever can put script into a page must not be able to point the client at a program of
    // their choosing, nor have it fetched over a connection anyone can change.
    if (!IsHttps(installerUrl) || !m_setup.isTrustedHost(installerUrl) || installer.Path().empty()) {
        m_setup.boxes.Show(LiveUpdateDownloadFailedBox());
        return;
    }
    if (!m_setup.window.DownloadCheckAndStart(installerUrl, installer.Path().string(), expectedDigest))
        return;
    installer.Keep();
    m_setup.endClient();
}
