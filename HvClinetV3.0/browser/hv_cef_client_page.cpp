/*
 * Adapts engine page callbacks to IHvPageClient. The constructor wires signals that track the
 * committed URL and whether a document ever loaded, and forwards load ends, titles and new-window
 * requests. Prompts are answered in a fixed order: the bridge, the popup-name marker, the UI
 * package worker marker, then the engine's dialog. A popup name recorded by prompt is held until
 * the next new-window request, which uses it only when the URLs match.
 */
#include "browser/hv_cef_client_page.h"

#include "bridge/hv_prompt_handler.h"
#include "browser/hv_file_dialog_save.h"
#include "browser/hv_page_client.h"
#include "browser/hv_ui_package_router.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWebEngineNewWindowRequest>

namespace {

// Must match the marker in popup_names.js.
const QString kPopupNameMarker = QStringLiteral("hv-popup-name:");
// Must match the marker in ui_package_workers.js.
const QString kUiPackageWorkerMarker = QStringLiteral("hv-ui-package-worker:");

void AssertGuiThread()
{
    // Debug builds stop here if an override is called off the GUI thread.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

HvCefClientPage::HvCefClientPage(IHvPageClient& client, bool isPopup, QObject* parent)
    : QWebEnginePage(client.Profile(), parent),
      m_client(client),
      m_isPopup(isPopup)
{
    setUrlRequestInterceptor(client.RequestInterceptor());
    connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // Invalid URLs are ignored, so CommittedUrl keeps the last valid one, starting from
        // about:blank.
        if (url.isValid())
            m_committedUrl = url;
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Stays true once any load has succeeded; later failed loads do not clear it.
        m_hasDocument = m_hasDocument || ok;
        m_client.OnLoadEnd(*this, ok);
    });
    connect(this, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { m_client.OnTitleChange(*this, title); });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { OnNewWindowRequested(request); });
}

QStringList HvCefClientPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                         const QStringList& acceptedMimeTypes)
{
    AssertGuiThread();
    if (mode != FileSelectSave)
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    // The first old file name is the suggested name; with none, value(0) gives an empty string.
    CFileDialogSave dialog(SaveDialogSettingsFor(oldFiles.value(0).toStdString()));
    const std::optional<QString> chosen = dialog.DoModal();
    // A cancelled dialog gives an empty list, which the engine takes as no file chosen.
    return chosen ? QStringList{*chosen} : QStringList{};
}

bool HvCefClientPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    AssertGuiThread();
    // Reloads are flagged so the navigation decision can treat them apart from new navigations.
    return m_client.OnBeforeBrowse(*this, url, isMainFrame, type == NavigationTypeReload);
}

void HvCefClientPage::javaScriptAlert(const QUrl&, const QString& message)
{
    AssertGuiThread();
    m_client.OnJSDialog(*this, IHvPageClient::JsDialog::Alert, message);
}

bool HvCefClientPage::javaScriptConfirm(const QUrl&, const QString& message)
{
    AssertGuiThread();
    return m_client.OnJSDialog(*this, IHvPageClient::JsDialog::Confirm, message);
}

bool HvCefClientPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                                       QString* result)
{
    AssertGuiThread();
    if (IHvPromptHandler* handler = m_client.PromptHandler()) {
        // The bridge declines a prompt by returning std::nullopt, and the markers below are then
        // checked.
        if (std::optional<QString> answer = handler->HandlePrompt(this, securityOrigin, message, defaultValue)) {
            *result = *answer;
            return true;
        }
    }
    if (message == kPopupNameMarker) {
        RecordPopupName(defaultValue);
        // Marker prompts are answered here, so the page sees no dialog and gets an empty string
        // back.
        result->clear();
        return true;
    }
    if (message == kUiPackageWorkerMarker) {
        *result = m_client.UiPackageHolds(QUrl(defaultValue)) ? QStringLiteral("1") : QString();
        return true;
    }
    return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
}

void HvCefClientPage::RecordPopupName(const QString& json)
{
    // Malformed JSON gives an empty object: the URL becomes invalid and the name empty, so no
    // request matches it.
    const QJsonObject record = QJsonDocument::fromJson(json.toUtf8()).object();
    m_namedPopupUrl = QUrl(record.value(QStringLiteral("url")).toString());
    m_namedPopupName = record.value(QStringLiteral("name")).toString();
}

void HvCefClientPage::OnNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    AssertGuiThread();
    // The recorded name belongs to this request only if the page asked for this very URL.
    const bool named = m_namedPopupUrl.isValid() && m_namedPopupUrl.toEncoded() == request.requestedUrl().toEncoded();
    const QString name = named ? m_namedPopupName : QString();
    // Cleared whether or not it matched, so a name cannot attach to a later, unrelated request.
    m_namedPopupUrl.clear();
    m_namedPopupName.clear();
    m_client.OnBeforePopup(request, name);
}
