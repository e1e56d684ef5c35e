#pragma once
// Browser downloads: the save dialog answered inside the engine's request, the page told that a
// popup of that URL can close, a progress window per download, the end reported in a box, and a
// popup opened only to download hidden and closed. The decisions are HvDownloadTracker's; this
// class connects it to the engine's download requests, the windows and the boxes.
//
// GUI thread; owned by the browser client, for the life of the profile.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

#include "browser/hv_download_tracker.h"

class HvCefClientFileDownload;
class HvCefClientPage;
class IMessageBox;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

class HvDownloadManager : public QObject, private IHvDownloadUi {
public:
    // `lastCreatedBrowser` names the page whose main frame hears app.closeWindowPopupByUrl.
    HvDownloadManager(QWebEngineProfile& profile, IMessageBox& boxes,
                      std::function<QWebEnginePage*()> lastCreatedBrowser);
    ~HvDownloadManager() override;

private:
    // The open progress window of a download; null when it has none.
    HvCefClientFileDownload* Window(std::uint32_t id) const;

    void OnBeforeDownload(QWebEngineDownloadRequest* download);
    void OnDownloadUpdated(QWebEngineDownloadRequest* download);

    void OpenWindow(std::uint32_t id) override;
    void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) override;
    void CloseWindow(std::uint32_t id) override;
    void CancelDownload(std::uint32_t id) override;
    void ShowSucceeded() override;
    void ShowFailed() override;
    void CloseDownloadOnlyPopup(std::uint32_t id) override;

    IMessageBox& m_boxes;
    std::function<QWebEnginePage*()> m_lastCreatedBrowser;
    HvDownloadTracker m_tracker;
    std::map<std::uint32_t, std::unique_ptr<HvCefClientFileDownload>> m_windows;
    std::map<std::uint32_t, QPointer<QWebEngineDownloadRequest>> m_downloads;
    // Popups that were opened only to download, by the download they started.
    std::map<std::uint32_t, QPointer<HvCefClientPage>> m_downloadOnlyPopups;
};
