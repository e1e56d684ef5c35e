#include "browser/hv_download_manager.h"

#include <QDateTime>
#include <QDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "browser/hv_cef_client_file_download.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_file_dialog_save.h"
#include "browser/hv_page_scripts.h"
#include "common/hv_encoding.h"
#include "platform/message_box.h"

namespace {

HvDownloadEvent EventOf(const QWebEngineDownloadRequest& download)
{
    // After a broken connection the engine may leave the download "in progress" for good and only
    // give a reason: that is the end of it too.
    if (download.interruptReason() != QWebEngineDownloadRequest::NoReason)
        return HvDownloadEvent::Interrupted;
    switch (download.state()) {
    case QWebEngineDownloadRequest::DownloadCompleted: return HvDownloadEvent::Complete;
    case QWebEngineDownloadRequest::DownloadCancelled: return HvDownloadEvent::Cancelled;
    case QWebEngineDownloadRequest::DownloadInterrupted: return HvDownloadEvent::Interrupted;
    default: return HvDownloadEvent::InProgress;
    }
}

} // namespace

HvDownloadManager::HvDownloadManager(QWebEngineProfile& profile, IMessageBox& boxes,
                                     std::function<QWebEnginePage*()> lastCreatedBrowser)
    : m_boxes(boxes),
      m_lastCreatedBrowser(std::move(lastCreatedBrowser)),
      m_tracker(*this)
{
    connect(&profile, &QWebEngineProfile::downloadRequested, this, &HvDownloadManager::OnBeforeDownload);
}

HvDownloadManager::~HvDownloadManager() = default;

HvCefClientFileDownload* HvDownloadManager::Window(std::uint32_t id) const
{
    const auto found = m_windows.find(id);
    return found == m_windows.end() ? nullptr : found->second.get();
}

void HvDownloadManager::OnBeforeDownload(QWebEngineDownloadRequest* download)
{
    const std::uint32_t id = download->id();
    auto* page = dynamic_cast<HvCefClientPage*>(download->page());
    if (page && page->IsPopup() && !page->HasDocument()) {
        if (QWebEngineView* view = QWebEngineView::forPage(page))
            view->hide();
        m_downloadOnlyPopups[id] = page;
    }

    const std::string url = download->url().toEncoded().toStdString();
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
        if (QWebEnginePage* target = m_lastCreatedBrowser())
            target->runJavaScript(QString::fromStdString(ClosePopupByUrlScript(url)));
    }

    // The request must be answered inside this call, or the engine drops it.
    const QString proposed = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    CFileDialogSave dialog(SaveDialogSettingsFor(proposed.toStdString()));
    const std::optional<QString> chosen = dialog.DoModal();
    if (!chosen) {
        download->cancel();
        CloseDownloadOnlyPopup(id);
        return;
    }
    const QFileInfo target(*chosen);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    m_downloads[id] = download;
    const auto updated = [this, download] { OnDownloadUpdated(download); };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::interruptReasonChanged, this, updated);
    download->accept();
}

void HvDownloadManager::OnDownloadUpdated(QWebEngineDownloadRequest* download)
{
    const HvDownloadEvent event = EventOf(*download);
    if (event == HvDownloadEvent::InProgress && download->state() != QWebEngineDownloadRequest::DownloadInProgress)
        return; // still waiting for its path
    const std::uint32_t id = download->id();
    m_tracker.OnDownloadUpdated(id, event, download->receivedBytes(), std::max<qint64>(download->totalBytes(), 0),
                                QDateTime::currentMSecsSinceEpoch());
    if (event != HvDownloadEvent::InProgress) {
        disconnect(download, nullptr, this, nullptr);
        m_downloads.erase(id);
    }
}

void HvDownloadManager::OpenWindow(std::uint32_t id)
{
    auto window = std::make_unique<HvCefClientFileDownload>([this, id] { m_tracker.OnCancelClicked(id); });
    window->show();
    window->raise();
    window->activateWindow();
    m_windows[id] = std::move(window);
}

void HvDownloadManager::ShowProgress(std::uint32_t id, const HvDownloadWindowState& state)
{
    if (HvCefClientFileDownload* window = Window(id))
        window->UpdateProgress(state);
}

void HvDownloadManager::CloseWindow(std::uint32_t id)
{
    // The window may be the sender of the click that leads here: let its event end first.
    if (const auto found = m_windows.find(id); found != m_windows.end()) {
        found->second->hide();
        found->second.release()->deleteLater();
        m_windows.erase(found);
    }
}

void HvDownloadManager::CancelDownload(std::uint32_t id)
{
    if (const auto found = m_downloads.find(id); found != m_downloads.end() && found->second)
        found->second->cancel();
}

void HvDownloadManager::ShowSucceeded()
{
    m_boxes.Show(MessageBoxRequest{"下载成功！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
}

void HvDownloadManager::ShowFailed()
{
    m_boxes.Show(MessageBoxRequest{"下载失败！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
}

void HvDownloadManager::CloseDownloadOnlyPopup(std::uint32_t id)
{
    const auto found = m_downloadOnlyPopups.extract(id);
    if (found.empty() || !found.mapped())
        return;
    if (QWebEngineView* view = QWebEngineView::forPage(found.mapped()))
        view->close();
}
