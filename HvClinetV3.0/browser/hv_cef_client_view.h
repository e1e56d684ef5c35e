#pragma once
// The browser client: one object for the main browser and every popup window it opens. It holds
// the UI package, knows which browser is the main one (set once) and which was created last; it
// decides navigations, popups, the start sequence, titles and page dialogs (the rules are the pure
// functions of hv_navigation.h and hv_page_scripts.h). It carries the features of its views: full
// screen, the keys handled before the page, clipboard paste and the bridge's browser-side messages.
//
// Created once by the client's assembly after HvCefClientApp::InitializeBrowser, on the GUI thread,
// where all its handlers run; the assembly owns it. It owns the browsers it creates: the main browser's
// view (placed in the window given to CreateBrowser) and the popup windows, and deletes those left
// when it is destroyed.

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/hv_browser_messages.h"
#include "browser/hv_clipboard_paste.h"
#include "browser/hv_full_screen.h"
#include "browser/hv_page_client.h"
#include "browser/hv_qt_clipboard.h"
#include "browser/hv_view_keys.h"
#include "browser/hv_ui_package.h"
#include "browser/hv_ui_package_router.h"

class HvCefClientApp;
class HvCefClientPage;
class HvDownloadManager;
class IMessageBox;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

struct HvCefClientOptions {
    std::string uiPackagePath; // the UI package file
    QUrl startUrl;             // loaded by the first load end of the process
    // For a "/NewInstance:" start, the text after that switch: the welcome page then sends the
    // browser there.
    std::optional<std::string> newInstanceUrl;
};

class HvCefClientView final : public IHvPageClient {
public:
    HvCefClientView(HvCefClientApp& app, IMessageBox& boxes, HvCefClientOptions options);
    ~HvCefClientView() override;
    HvCefClientView(const HvCefClientView&) = delete;
    HvCefClientView& operator=(const HvCefClientView&) = delete;

    // Creates the main browser as a child of `parent` and starts it on "about:blank"; its first load
    // end then loads the start URL. The caller places and sizes the returned view.
    QWebEngineView* CreateBrowser(QWidget* parent);
    // The main browser; null before CreateBrowser.
    HvCefClientPage* GetBrowser() const;
    const HvUiPackage& UiPackage() const { return m_package; }
    // The page of the browser created last; replaced at every creation, never cleared on purpose. It
    // turns null by itself once that page is destroyed.
    QWebEnginePage* LastCreatedBrowser() const { return m_lastCreatedBrowser; }

    // Where the bridge posts "reloadIframe" and "showWindowFullScreen" for this client's pages.
    IHvBrowserMessageSink& BrowserMessages() { return m_messages; }

    // IHvPageClient: what the pages need from the client, and their events.
    QWebEngineProfile* Profile() const override;
    IHvPromptHandler* PromptHandler() const override;
    // None for an empty package: every request of a page would otherwise wait for the GUI thread
    // only to be let through.
    HvUiPackageInterceptor* RequestInterceptor() override { return m_package.Count() ? &m_interceptor : nullptr; }
    bool UiPackageHolds(const QUrl& url) const override;
    void OnBeforePopup(QWebEngineNewWindowRequest& request, const QString& targetName) override;
    bool OnBeforeBrowse(HvCefClientPage& page, const QUrl& url, bool isMainFrame, bool isReload) override;
    void OnLoadEnd(HvCefClientPage& page, bool ok) override;
    void OnTitleChange(HvCefClientPage& page, const QString& title) override;
    bool OnJSDialog(HvCefClientPage& page, JsDialog type, const QString& message) override;

private:
    void OnAfterCreated(HvCefClientPage& page);
    void OpenPopupWindow(QWebEngineNewWindowRequest& request);
    void RunStartSequence(HvCefClientPage& page);

    HvCefClientApp& m_app;
    IMessageBox& m_boxes;
    const HvCefClientOptions m_options;
    HvUiPackage m_package;
    HvUiPackageInterceptor m_interceptor;
    HvUiPackageSchemeHandler m_packageScheme;
    QWebEngineScript m_popupNameScript;
    QWebEngineScript m_contextMenuScript;
    QWebEngineScript m_workerScript;
    HvFullScreen m_fullScreen;
    HvBrowserMessages m_messages;
    HvQtClipboard m_clipboard;
    HvClipboardPaste m_paste;
    HvViewKeys m_keys;
    QPointer<HvCefClientPage> m_mainBrowser;
    QPointer<QWebEnginePage> m_lastCreatedBrowser;
    QPointer<QWebEngineView> m_mainView;
    std::vector<QPointer<QWebEngineView>> m_popupWindows;
    // The start sequence runs at the first load end only (one client per process).
    bool m_startSequenceDone = false;
    // The downloads of every page, with their progress windows.
    std::unique_ptr<HvDownloadManager> m_downloads;
};
