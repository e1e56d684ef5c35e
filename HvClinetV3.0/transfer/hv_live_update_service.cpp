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
        m_setup.boxes.Show(CLiveUpdateDlg::DownloadFailedBox());
        return;
    }
    CLiveUpdateDlg dialog(m_setup.boxes, m_setup.cookies, m_setup.processes, m_setup.keys);
    dialog.SetUrl(installerUrl);
    dialog.SetLocalPath(installer.Path().string());
    dialog.SetExpectedDigest(expectedDigest);
    if (dialog.exec() != 1)
        return;
    installer.Keep();
    m_setup.endClient();
}
