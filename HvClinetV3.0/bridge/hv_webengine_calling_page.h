#pragma once
// The calling page of a window function on Qt WebEngine: reloads, browser-side messages and page
// functions kept for later calls. Kept functions run through a script in the page's main frame
// that calls the registering frame directly when it shares the main frame's renderer, and posts it
// a message addressed to the frame's origin when it is of another site.
// GUI thread; the factory is owned by the program's bridge, each calling page by one call.

#include <QPointer>
#include <QWebEnginePage>

#include "bridge/hv_calling_page.h"

class IHvBrowserMessageSink;

class HvWebEngineCallingPages final : public IHvCallingPages {
public:
    explicit HvWebEngineCallingPages(IHvBrowserMessageSink& messages) : m_messages(messages) {}
    std::unique_ptr<IHvCallingPage> ForPage(QWebEnginePage* page) override;

private:
    IHvBrowserMessageSink& m_messages;
    int m_nextBrowserId = 1;
};

class HvWebEngineCallingPage final : public IHvCallingPage {
public:
    HvWebEngineCallingPage(QWebEnginePage* page, int browserId, IHvBrowserMessageSink& messages);

    std::string MainFrameUrl() const override;
    int BrowserId() const override { return m_browserId; }
    void ReloadBypassingCache() override;
    void PostProcessMessage(const QString& name, const QVariantList& arguments) override;
    std::unique_ptr<IHvPageCallback> KeepCallback(const HvJsValue& function) override;
    std::vector<std::int64_t> KeptCallbacks() const override { return m_kept; }

private:
    QPointer<QWebEnginePage> m_page;
    int m_browserId;
    IHvBrowserMessageSink& m_messages;
    std::vector<std::int64_t> m_kept;
};

class HvWebEnginePageCallback final : public IHvPageCallback {
public:
    HvWebEnginePageCallback(QWebEnginePage* page, std::string frame, std::string frameOrigin, std::int64_t id);
    ~HvWebEnginePageCallback() override;
    void Call(const QJsonArray& arguments) override;

private:
    void Run(QJsonObject call);

    QPointer<QWebEnginePage> m_page;
    std::string m_frame;
    std::string m_frameOrigin;
    std::int64_t m_id;
    bool m_done = false;
};
