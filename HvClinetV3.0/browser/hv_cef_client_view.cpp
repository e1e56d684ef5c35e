/*
 * Coordinates every browser of the client. The constructor loads the UI package, installs its two
 * scheme handlers, adds three document-creation scripts to the profile and creates the download
 * manager. CreateBrowser makes the main view. A popup request either opens a new window or is
 * handed to the page's own script, and every new page passes through OnAfterCreated. The first
 * successful load end runs the start sequence once: it registers the welcome page under "virero"
 * and loads the start URL. The destructor deletes the windows still open and removes what it
 * installed in the profile.
 */
#include "browser/hv_cef_client_view.h"

#include "browser/hv_browser_view.h"
#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_download_manager.h"
#include "browser/hv_cef_scheme_handler_factory.h"
#include "browser/hv_navigation.h"
#include "browser/hv_page_scripts.h"
#include "browser/hv_ui_package_urls.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QFile>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <tuple>

namespace {

const char* const kWelcomeUrl = "virero://welcome";
const QString kWelcomeResource = QStringLiteral(":/browser/welcome.html");
const QString kPopupNameScriptResource = QStringLiteral(":/browser/popup_names.js");
const QString kWorkerScriptResource = QStringLiteral(":/browser/ui_package_workers.js");
// Lets the context menu find and reload the frame under a click; in the client's own world.
const QString kContextMenuScriptResource = QStringLiteral(":/browser/context_menu_frame.js");
// Size of a popup window whose page asks for none.
constexpr QSize kDefaultPopupSize(1024, 768);

// An unreadable resource gives an empty string, so that script is inserted with no code.
QString ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

HvCefClientView::HvCefClientView(HvCefClientApp& app, IMessageBox& boxes, HvCefClientOptions options)
    : m_app(app),
      m_boxes(boxes),
      m_options(std::move(options)),
      m_interceptor(m_package),
      m_packageScheme(m_package),
      m_fullScreen([this] { return LastCreatedBrowser(); }),
      m_messages(m_fullScreen, [this] { return LastCreatedBrowser(); }),
      m_paste(m_clipboard),
      m_keys(m_fullScreen, m_paste)
{
    // A missing or unreadable package leaves it empty: everything then comes from the network.
    m_package.Load(m_options.uiPackagePath);

    QWebEngineProfile* profile = Profile();
    profile->installUrlSchemeHandler(kUiPackageHttpScheme, &m_packageScheme);
    profile->installUrlSchemeHandler(kUiPackageHttpsScheme, &m_packageScheme);

    // Popup names and workers run in the page's main world, beside its own scripts. The
    // context-menu script runs in the application world, where HvBrowserView's queries also run,
    // so the page cannot replace its functions.
    for (auto [script, name, resource, world] :
         {std::tuple{&m_popupNameScript, "hv-popup-names", kPopupNameScriptResource, QWebEngineScript::MainWorld},
          std::tuple{&m_workerScript, "hv-ui-package-workers", kWorkerScriptResource, QWebEngineScript::MainWorld},
          std::tuple{&m_contextMenuScript, "hv-context-menu-frame", kContextMenuScriptResource,
                     QWebEngineScript::ApplicationWorld}}) {
        script->setName(QString::fromLatin1(name));
        script->setSourceCode(ReadResource(resource));
        script->setInjectionPoint(QWebEngineScript::DocumentCreation);
        script->setWorldId(world);
        // Run on subframes too, so popup names and frame lookups work inside every frame.
        script->setRunsOnSubFrames(true);
        profile->scripts()->insert(*script);
    }

    // Created last, once the profile exists, because the manager is built on it.
    m_downloads = std::make_unique<HvDownloadManager>(*profile, m_boxes, [this] { return LastCreatedBrowser(); });
}

HvCefClientView::~HvCefClientView()
{
    // Windows already closed were deleted by WA_DeleteOnClose; their QPointers are null, and
    // deleting null does nothing.
    for (const QPointer<QWebEngineView>& window : m_popupWindows)
        delete window.data();
    delete m_mainView.data();
    // After ShutdownBrowser the profile is gone, and there is nothing left to remove.
    if (QWebEngineProfile* profile = Profile()) {
        profile->scripts()->remove(m_popupNameScript);
        profile->scripts()->remove(m_contextMenuScript);
        profile->scripts()->remove(m_workerScript);
        profile->removeUrlSchemeHandler(&m_packageScheme);
    }
}

QWebEngineProfile* HvCefClientView::Profile() const
{
    return m_app.Profile();
}

HvCefClientPage* HvCefClientView::GetBrowser() const
{
    return m_mainBrowser;
}

IHvPromptHandler* HvCefClientView::PromptHandler() const
{
    return m_app.Bridge();
}

bool HvCefClientView::UiPackageHolds(const QUrl& url) const
{
    return m_package.Find(UiPackageKey(url)) != nullptr;
}

QWebEngineView* HvCefClientView::CreateBrowser(QWidget* parent)
{
    auto* view = new HvBrowserView(parent);
    // Not a popup; parented to the view, so it is deleted with it.
    auto* page = new HvCefClientPage(*this, false, view);
    view->setPage(page);
    m_mainView = view;
    OnAfterCreated(*page);
    // Loading about:blank produces the first successful load end, which starts the start sequence.
    page->setUrl(QUrl(QStringLiteral("about:blank")));
    return view;
}

void HvCefClientView::OnAfterCreated(HvCefClientPage& page)
{
    m_lastCreatedBrowser = &page;
    // Only the first non-popup page becomes the main browser; later pages only become the last
    // created one.
    if (!page.IsPopup() && !m_mainBrowser)
        m_mainBrowser = &page;
    if (QWebEngineView* view = QWebEngineView::forPage(&page)) {
        view->setWindowIcon(QApplication::windowIcon());
        m_fullScreen.AttachPage(&page);
        m_keys.Attach(view);
        view->setFocus();
    }
}

void HvCefClientView::OnBeforePopup(QWebEngineNewWindowRequest& request, const QString& targetName)
{
    const std::string url = request.requestedUrl().toEncoded().toStdString();
    const std::string name = PopupName(targetName.toStdString());
    // URLs the page does not show itself get a real window of their own.
    if (!OpensInPage(url)) {
        OpenPopupWindow(request);
        return;
    }
    // The page shows web targets itself; the request is left unanswered, so no window opens.
    // A closed last created browser hands the callback to the main browser rather than losing it.
    QWebEnginePage* target = m_lastCreatedBrowser ? m_lastCreatedBrowser.data() : m_mainBrowser.data();
    if (target)
        target->runJavaScript(QString::fromStdString(WindowPopupScript(url, name)));
}

void HvCefClientView::OpenPopupWindow(QWebEngineNewWindowRequest& request)
{
    auto* window = new HvBrowserView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new HvCefClientPage(*this, true, window);
    window->setPage(page);
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, window, &QWidget::close);
    request.openIn(page);

    const QRect geometry = request.requestedGeometry();
    // An empty requested geometry falls back to 1024 by 768.
    if (geometry.isEmpty())
        window->resize(kDefaultPopupSize);
    else
        window->setGeometry(geometry);
    // Drops the entries of windows already closed and deleted, so the list holds only open
    // windows.
    m_popupWindows.erase(std::remove(m_popupWindows.begin(), m_popupWindows.end(), nullptr), m_popupWindows.end());
    m_popupWindows.emplace_back(window);
    window->show();
    // Called after show, so the view that takes the focus is already visible.
    OnAfterCreated(*page);
}

bool HvCefClientView::OnBeforeBrowse(HvCefClientPage& page, const QUrl& url, bool isMainFrame, bool isReload)
{
    const std::string requestUrl = url.toEncoded().toStdString();
    const HvNavigationDecision decision =
        DecideNavigation(isMainFrame, page.CommittedUrl().toEncoded().toStdString(), requestUrl, isReload);
    if (!decision.allow) {
        // A refused navigation may instead ask the page's own script to handle the URL.
        if (decision.callGohome)
            page.runJavaScript(QString::fromStdString(GohomeScript(requestUrl)));
        return false;
    }
    // An allowed navigation brings that page's window to the front.
    if (QWebEngineView* view = QWebEngineView::forPage(&page))
        view->raise();
    return true;
}

void HvCefClientView::OnLoadEnd(HvCefClientPage& page, bool ok)
{
    // A failed or refused navigation is no load end.
    if (!ok || m_startSequenceDone)
        return;
    m_startSequenceDone = true;
    RunStartSequence(page);
}

void HvCefClientView::RunStartSequence(HvCefClientPage& page)
{
    QFile welcome(kWelcomeResource);
    // Without the welcome resource, the sequence stops here and the start URL is not loaded.
    if (!welcome.open(QIODevice::ReadOnly))
        return;
    QByteArray body = welcome.readAll();
    // With a new-instance URL, the welcome page is replaced by a page that redirects to it.
    if (m_options.newInstanceUrl)
        body = QByteArray::fromStdString(NewInstanceRedirectPage(*m_options.newInstanceUrl));
    // Registered before the load, so the start URL may be the welcome page itself.
    m_app.SchemeHandlerFactory().Register(kWelcomeUrl, body, ".html");
    page.load(m_options.startUrl);
}

void HvCefClientView::OnTitleChange(HvCefClientPage& page, const QString& title)
{
    if (QWebEngineView* view = QWebEngineView::forPage(&page))
        view->setWindowTitle(QString::fromStdString(WindowTextForTitle(title.toStdString())));
}

bool HvCefClientView::OnJSDialog(HvCefClientPage&, JsDialog type, const QString& message)
{
    // An alert gets only OK; a confirm answers true only when OK is chosen.
    const MsgButtons buttons = type == JsDialog::Alert ? MsgButtons::Ok : MsgButtons::OkCancel;
    const MsgResult answer = m_boxes.Show(
        MessageBoxRequest{message.toStdString(), kSystemCaption, buttons, MsgIcon::None, MsgOwner::MainWindow});
    return answer == MsgResult::Ok;
}
