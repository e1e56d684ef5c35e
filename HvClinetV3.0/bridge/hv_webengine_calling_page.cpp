/*
 * Numbers pages and wraps each one as the calling page of a window function. Page functions kept
 * through it are later run or dropped by a script in the page's main frame. ForPage stores the
 * number as a dynamic property on the page, so later calls for the same page see the same browser
 * id. Each kept callback runs at most once: with arguments from Call, or as a drop when it is
 * destroyed uncalled.
 */
#include "bridge/hv_webengine_calling_page.h"

#include "bridge/hv_bridge_scripts.h"
#include "bridge/hv_browser_message_sink.h"

#include <QJsonObject>
#include <QVariant>
#include <QWebEngineScript>

namespace {

const char kBrowserIdProperty[] = "hvBrowserId";

} // namespace

std::unique_ptr<IHvCallingPage> HvWebEngineCallingPages::ForPage(QWebEnginePage* page)
{
    // A null page gets id 0, which no page is given because numbering starts at 1.
    int id = 0;
    if (page) {
        id = page->property(kBrowserIdProperty).toInt();
        // An unset property converts to 0, marking a page not yet numbered.
        if (id == 0) {
            id = m_nextBrowserId++;
            page->setProperty(kBrowserIdProperty, id);
        }
    }
    return std::make_unique<HvWebEngineCallingPage>(page, id, m_messages);
}

HvWebEngineCallingPage::HvWebEngineCallingPage(QWebEnginePage* page, int browserId, IHvBrowserMessageSink& messages)
    : m_page(page),
      m_browserId(browserId),
      m_messages(messages)
{
}

std::string HvWebEngineCallingPage::MainFrameUrl() const
{
    // Empty text once the page has been destroyed.
    return m_page ? m_page->url().toString(QUrl::FullyEncoded).toStdString() : std::string();
}

void HvWebEngineCallingPage::ReloadBypassingCache()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void HvWebEngineCallingPage::PostProcessMessage(const QString& name, const QVariantList& arguments)
{
    m_messages.Post(m_page.data(), name, arguments);
}

std::unique_ptr<IHvPageCallback> HvWebEngineCallingPage::KeepCallback(const HvJsValue& function)
{
    // Only functions with a non-zero callback id are kept; each kept id is recorded for
    // KeptCallbacks.
    if (!m_page || !function.IsFunction() || function.callbackId == 0)
        return nullptr;
    m_kept.push_back(function.callbackId);
    return std::make_unique<HvWebEnginePageCallback>(m_page.data(), function.frame, function.frameOrigin,
                                                     function.callbackId);
}

HvWebEnginePageCallback::HvWebEnginePageCallback(QWebEnginePage* page, std::string frame, std::string frameOrigin,
                                                 std::int64_t id)
    : m_page(page),
      m_frame(std::move(frame)),
      m_frameOrigin(std::move(frameOrigin)),
      m_id(id)
{
}

HvWebEnginePageCallback::~HvWebEnginePageCallback()
{
    // A callback that was never called sends a drop request instead of arguments.
    if (!m_done)
        Run(QJsonObject{{QStringLiteral("drop"), true}});
}

void HvWebEnginePageCallback::Call(const QJsonArray& arguments)
{
    if (m_done)
        return;
    Run(QJsonObject{{QStringLiteral("args"), arguments}});
}

void HvWebEnginePageCallback::Run(QJsonObject call)
{
    // Set before the page check, so a callback whose page is gone is spent all the same and its
    // destructor sends nothing.
    m_done = true;
    if (!m_page)
        return;
    call.insert(QStringLiteral("frame"), QString::fromStdString(m_frame));
    call.insert(QStringLiteral("origin"), QString::fromStdString(m_frameOrigin));
    // Stored as a JSON double, which holds ids exactly only up to 2^53.
    call.insert(QStringLiteral("id"), static_cast<double>(m_id));
    m_page->runJavaScript(HvBridgeScript(QStringLiteral("run_callback.js"), QStringLiteral("HV_CALLBACK"), call),
                          QWebEngineScript::MainWorld);
}
