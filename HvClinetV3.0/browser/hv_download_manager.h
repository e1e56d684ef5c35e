#pragma once
// Browser downloads: the engine's request answered at once into a private folder, the page
// told that a popup of that URL can close, then the save dialog asked without blocking, a progress
// window per download, the file moved to the chosen path when both are done, the end reported in a
// box, and a popup opened only to download hidden and closed. The decisions are HvDownloadTracker's;
// this class connects it to the engine's download requests, the files, the windows and the boxes.
//
// GUI thread; owned by the browser client, for the life of the profile.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "browser/hv_download_tracker.h"

class CFileDialogSave;
class HvCefClientFileDownload;
class HvCefClientPage;
class IMessageBox;
class QTemporaryDir;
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
    struct Download {
        QPointer<QWebEngineDownloadRequest> request;
        QString folder; // where the engine writes, inside the private folder
        QString proposedPath;
        QString chosenPath;
        QPointer<CFileDialogSave> dialog;
        std::unique_ptr<HvCefClientFileDownload> window;
        QPointer<HvCefClientPage> downloadOnlyPopup;
    };

    Download* Find(std::uint32_t id);

    void OnBeforeDownload(QWebEngineDownloadRequest* download);
    void AskForPath(std::uint32_t id);
    void OnDownloadUpdated(QWebEngineDownloadRequest* download);

    void OpenWindow(std::uint32_t id) override;
    void ShowProgress(std::uint32_t id, const HvDownloadWindowState& state) override;
    void CloseWindow(std::uint32_t id) override;
    void CancelDownload(std::uint32_t id) override;
    bool SaveToChosenPath(std::uint32_t id) override;
    void ShowSucceeded() override;
    void ShowFailed() override;
    void EndDownload(std::uint32_t id) override;

    QWebEngineProfile& m_profile;
    IMessageBox& m_boxes;
    std::function<QWebEnginePage*()> m_lastCreatedBrowser;
    HvDownloadTracker m_tracker;
    std::map<std::uint32_t, Download> m_downloads;
    // Made at the first download: the engine writes there while the user chooses the path. Only this
    // user may enter it; it goes with the client.
    std::unique_ptr<QTemporaryDir> m_workFolder;
};
