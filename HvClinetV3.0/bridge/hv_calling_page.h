#pragma once
// The page a window function was called from, as the dispatcher sees it. The Qt WebEngine side
// implements these (hv_webengine_calling_page.h); tests use doubles. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QString>
#include <QVariantList>

#include "bridge/hv_js_value.h"

class QWebEnginePage;

// A page function kept for a later call. It runs at most once, in a task of its own, with `this`
// as it was for the call that handed it over, and only while its frame still shows the document
// that registered it. Dropping it unused lets the page forget it.
class IHvPageCallback {
public:
    virtual ~IHvPageCallback() = default;
    virtual void Call(const QJsonArray& arguments) = 0;
};

class IHvCallbackSource {
public:
    virtual ~IHvCallbackSource() = default;
    // Keeps the function argument `function` for a later call; null when it is not a function the
    // page registered for this call.
    virtual std::unique_ptr<IHvPageCallback> KeepCallback(const HvJsValue& function) = 0;
};

class IHvCallingPage : public IHvCallbackSource {
public:
    // The main frame's URL.
    virtual std::string MainFrameUrl() const = 0;
    // A number that names this page among the client's pages.
    virtual int BrowserId() const = 0;
    virtual void ReloadBypassingCache() = 0;
    // Hands a message to the browser side; it is handled after the current call has returned.
    virtual void PostProcessMessage(const QString& name, const QVariantList& arguments) = 0;
    // The ids of the callbacks kept during this call, for the call's answer.
    virtual std::vector<std::int64_t> KeptCallbacks() const = 0;
};

// Gives the dispatcher the calling page for each call.
class IHvCallingPages {
public:
    virtual ~IHvCallingPages() = default;
    virtual std::unique_ptr<IHvCallingPage> ForPage(QWebEnginePage* page) = 0;
};
