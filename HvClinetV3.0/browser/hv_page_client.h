#pragma once
// What an engine page asks of the browser client that made it: the page turns each engine event
// into one of these calls and decides nothing itself. The browser client implements it; a test can
// put a plain object in its place. GUI thread.

#include <QString>
#include <QUrl>

class HvCefClientPage;
class HvUiPackageInterceptor;
class IHvPromptHandler;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

class IHvPageClient {
public:
    enum class JsDialog { Alert, Confirm };

    virtual ~IHvPageClient() = default;

    // What a page is made with.
    virtual QWebEngineProfile* Profile() const = 0;
    // Null when no request needs to be looked at.
    virtual HvUiPackageInterceptor* RequestInterceptor() = 0;
    // Who answers native calls first; null while there is none.
    virtual IHvPromptHandler* PromptHandler() const = 0;
    // Whether the UI package holds the script of a worker at `url`.
    virtual bool UiPackageHolds(const QUrl& url) const = 0;

    // A new window the page asked for, with the name the page gave it (empty when none).
    virtual void OnBeforePopup(QWebEngineNewWindowRequest& request, const QString& targetName) = 0;
    virtual bool OnBeforeBrowse(HvCefClientPage& page, const QUrl& url, bool isMainFrame, bool isReload) = 0;
    virtual void OnLoadEnd(HvCefClientPage& page, bool ok) = 0;
    virtual void OnTitleChange(HvCefClientPage& page, const QString& title) = 0;
    virtual bool OnJSDialog(HvCefClientPage& page, JsDialog type, const QString& message) = 0;
};
