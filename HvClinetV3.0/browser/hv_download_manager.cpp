#include "browser/hv_download_manager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <filesystem>
#include <system_error>

#include "browser/hv_cef_client_file_download.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_download_target.h"
#include "browser/hv_file_dialog_save.h"
#include "browser/hv_page_scripts.h"
#include "common/hv_encoding.h"
#include "platform/message_box.h"

namespace {

HvDownloadEvent EventOf(const QWebEngineDownloadRequest& download)
{
    switch (download.state()) {
    case QWebEngineDownloadRequest::DownloadCompleted: return HvDownloadEvent::Complete;
    case QWebEngineDownloadRequest::DownloadCancelled: return HvDownloadEvent::Cancelled;
    case QWebEngineDownloadRequest::DownloadInterrupted: return HvDownloadEvent::Interrupted;
    default:
        // After a broken connection the engine leaves the download "in progress" while it resumes it
        // by itself, and only gives a reason: that is the end of it too.
        return download.interruptReason() != QWebEngineDownloadRequest::NoReason ? HvDownloadEvent::Interrupted
                                                                                 : HvDownloadEvent::InProgress;
    }
}

std::filesystem::path LocalPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A folder only this user may enter, beside where the files will likely go, so that moving one there
// is a rename; in the system's temporary folder when that one cannot take it.
std::unique_ptr<QTemporaryDir> PrivateFolderNear(const QString& folder)
{
    for (const QString& parent : {folder, QDir::tempPath()}) {
        auto made = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral(".hvdownload-XXXXXX")));
        if (made->isValid())
            return made;
    }
    return nullptr;
}

} // namespace

HvDownloadManager::HvDownloadManager(QWebEngineProfile& profile, IMessageBox& boxes,
                                     std::function<QWebEnginePage*()> lastCreatedBrowser)
    : m_profile(profile),
      m_boxes(boxes),
      m_lastCreatedBrowser(std::move(lastCreatedBrowser)),
      m_tracker(*this)
{
    connect(&profile, &QWebEngineProfile::downloadRequested, this, &HvDownloadManager::OnBeforeDownload);
}

HvDownloadManager::~HvDownloadManager()
{
    // Taken out first: a dialog that goes answers into a manager that holds nothing any more.
    const std::map<std::uint32_t, Download> downloads = std::move(m_downloads);
    m_downloads.clear();
    for (const auto& [id, download] : downloads) {
        if (download.request)
            disconnect(download.request, nullptr, this, nullptr);
        delete download.dialog;
    }
}

HvDownloadManager::Download* HvDownloadManager::Find(std::uint32_t id)
{
    const auto found = m_downloads.find(id);
    return found == m_downloads.end() ? nullptr : &found->second;
}

void HvDownloadManager::OnBeforeDownload(QWebEngineDownloadRequest* download)
{
    const std::uint32_t id = download->id();
    if (m_downloads.contains(id)) {
        // The engine asks again for a download it resumes by itself: it has its outcome already.
        download->cancel();
        return;
    }
    const QString downloads = m_profile.downloadPath();
    const QString folder = QString::fromStdString(
        DownloadFolder(downloads.toStdString(), QFileInfo(downloads).isDir(), QDir::homePath().toStdString()));
    const QString suggested =
        download->suggestedFileName().isEmpty() ? download->downloadFileName() : download->suggestedFileName();
    auto* page = dynamic_cast<HvCefClientPage*>(download->page());
    const bool downloadOnly = page && page->IsPopup() && !page->HasDocument();
    if (downloadOnly)
        if (QWebEngineView* view = QWebEngineView::forPage(page))
            view->hide();

    if (!m_workFolder)
        m_workFolder = PrivateFolderNear(folder);
    if (!m_workFolder) {
        download->cancel();
        ShowFailed();
        if (QWebEngineView* view = downloadOnly ? QWebEngineView::forPage(page) : nullptr)
            view->close();
        return;
    }

    // The engine is answered at once, so that it never waits on the user: it writes into the private
    // folder while the user chooses the path.
    Download& entry = m_downloads[id];
    entry.request = download;
    entry.folder = QDir(m_workFolder->path()).filePath(QString::number(id));
    entry.proposedPath = QString::fromStdString(ProposedDownloadPath(folder.toStdString(), suggested.toStdString()));
    download->setDownloadDirectory(entry.folder);
    download->setDownloadFileName(QString::fromStdString(CleanSuggestedName(suggested.toStdString())));
    const auto updated = [this, download] { OnDownloadUpdated(download); };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, updated);
    connect(download, &QWebEngineDownloadRequest::interruptReasonChanged, this, updated);
    if (downloadOnly)
        entry.downloadOnlyPopup = page;
    m_tracker.OnRequested(id);
    download->accept();

    // The page closes its popup of that URL before the dialog opens.
    const std::string url = download->url().toEncoded().toStdString();
    QWebEnginePage* target = m_lastCreatedBrowser();
    if (!target || !(StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"))) {
        AskForPath(id);
        return;
    }
    QPointer<HvDownloadManager> alive(this);
    target->runJavaScript(QString::fromStdString(ClosePopupByUrlScript(url)), 0, [alive, id](const QVariant&) {
        if (alive)
            alive->AskForPath(id);
    });
}

void HvDownloadManager::AskForPath(std::uint32_t id)
{
    Download* download = Find(id);
    if (!download || download->dialog)
        return;
    auto* dialog = new CFileDialogSave(SaveDialogSettingsFor(download->proposedPath.toStdString()));
    download->dialog = dialog;
    dialog->Ask([this, id](std::optional<QString> chosen) {
        Download* answered = Find(id);
        if (!answered)
            return;
        if (!chosen) {
            m_tracker.OnPathRefused(id);
            return;
        }
        answered->chosenPath = *chosen;
        m_tracker.OnPathChosen(id);
    });
}

void HvDownloadManager::OnDownloadUpdated(QWebEngineDownloadRequest* download)
{
    m_tracker.OnDownloadUpdated(download->id(), EventOf(*download), download->receivedBytes(),
                                std::max<qint64>(download->totalBytes(), 0), QDateTime::currentMSecsSinceEpoch());
}

void HvDownloadManager::OpenWindow(std::uint32_t id)
{
    Download* download = Find(id);
    if (!download)
        return;
    download->window = std::make_unique<HvCefClientFileDownload>([this, id] { m_tracker.OnCancelClicked(id); });
    download->window->show();
    download->window->raise();
    download->window->activateWindow();
}

void HvDownloadManager::ShowProgress(std::uint32_t id, const HvDownloadWindowState& state)
{
    if (Download* download = Find(id); download && download->window)
        download->window->UpdateProgress(state);
}

void HvDownloadManager::CloseWindow(std::uint32_t id)
{
    // The window may be the sender of the click that leads here: let its event end first.
    if (Download* download = Find(id); download && download->window) {
        download->window->hide();
        download->window.release()->deleteLater();
    }
}

void HvDownloadManager::CancelDownload(std::uint32_t id)
{
    if (Download* download = Find(id); download && download->request)
        download->request->cancel();
}

bool HvDownloadManager::SaveToChosenPath(std::uint32_t id)
{
    Download* download = Find(id);
    if (!download || !download->request || download->chosenPath.isEmpty())
        return false;
    const std::filesystem::path from =
        LocalPath(QDir(download->request->downloadDirectory()).filePath(download->request->downloadFileName()));
    const std::filesystem::path to = LocalPath(download->chosenPath);
    // The user confirmed overwriting in the dialog.
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    }
    return !error;
}

void HvDownloadManager::ShowSucceeded()
{
    m_boxes.Open(MessageBoxRequest{"下载成功！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
}

void HvDownloadManager::ShowFailed()
{
    m_boxes.Open(MessageBoxRequest{"下载失败！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
}

void HvDownloadManager::EndDownload(std::uint32_t id)
{
    auto found = m_downloads.extract(id);
    if (found.empty())
        return;
    Download& download = found.mapped();
    if (download.request)
        disconnect(download.request, nullptr, this, nullptr);
    // What the engine left goes. The engine may still be finishing a cancel and make the folder again,
    // empty: the private folder takes that with it as the client ends.
    QDir(download.folder).removeRecursively();
    if (download.downloadOnlyPopup)
        if (QWebEngineView* view = QWebEngineView::forPage(download.downloadOnlyPopup))
            view->close();
}
