#pragma once
// The engine's page for every browser of the client (the main browser and each popup window). It
// only translates engine events into calls on its client (IHvPageClient, the browser client), which
// decides:
// navigation requests, new-window requests, load ends, titles and the page's alert and confirm.
// Each prompt() goes first to the process's native-call handler (the bridge), then to the popup
// name record (popup_names.js) and the UI package question of a starting worker
// (ui_package_workers.js), then to the engine's own dialog. Console output is swallowed.
//
// GUI thread; owned by the QWebEngineView that shows it.

#include <QUrl>
#include <QWebEnginePage>

class IHvPageClient;
class QWebEngineNewWindowRequest;

class HvCefClientPage final : public QWebEnginePage {
public:
    HvCefClientPage(IHvPageClient& client, bool isPopup, QObject* parent);

    bool IsPopup() const { return m_isPopup; }
    // The main frame's last committed URL; "about:blank" (the initial empty document) before any.
    QUrl CommittedUrl() const { return m_committedUrl; }
    // Whether a document ever loaded in it: a popup opened only to download never has one.
    bool HasDocument() const { return m_hasDocument; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // No page is made here: newWindowRequested, which follows, carries the target URL.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    // Save requests get the client's own save dialog; other file choices stay the engine's.
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
    void RecordPopupName(const QString& json);

    IHvPageClient& m_client;
    const bool m_isPopup;
    QUrl m_committedUrl{QStringLiteral("about:blank")};
    bool m_hasDocument = false;
    // The window the page asked for last, with the name it gave it.
    QUrl m_namedPopupUrl;
    QString m_namedPopupName;
};
