/*
 * Turns the messages the dispatcher posts into browser actions one event-loop turn later. Post
 * captures the sender in a QPointer and queues HandleProcessMessage on this object. That method
 * either runs the frame-reload resource script in the last created page or toggles full screen for
 * the sender's view.
 */
#include "browser/hv_browser_messages.h"

#include "bridge/hv_bridge_scripts.h"
#include "browser/hv_full_screen.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

HvBrowserMessages::HvBrowserMessages(HvFullScreen& fullScreen, std::function<QWebEnginePage*()> lastCreatedBrowser)
    : m_fullScreen(fullScreen),
      m_lastCreatedBrowser(std::move(lastCreatedBrowser))
{
}

void HvBrowserMessages::Post(QWebEnginePage* sender, const QString& name, const QVariantList& arguments)
{
    // The queued call runs after the page's call has returned. By then the sender may be
    // destroyed, and the QPointer then yields null, which the full-screen branch skips.
    QMetaObject::invokeMethod(
        this,
        [this, page = QPointer<QWebEnginePage>(sender), name, arguments] {
            HandleProcessMessage(page.data(), name, arguments);
        },
        Qt::QueuedConnection);
}

bool HvBrowserMessages::HandleProcessMessage(QWebEnginePage* sender, const QString& name, const QVariantList& arguments)
{
    if (name == QLatin1String("reloadIframe")) {
        QWebEnginePage* page = m_lastCreatedBrowser();
        // The frame name is the first argument; with no arguments or no last created page, nothing
        // runs.
        if (page && !arguments.isEmpty()) {
            // The page's own world cannot change what the search sees.
            page->runJavaScript(HvResourceScript(QStringLiteral(":/browser/reload_iframe.js"),
                                                 QStringLiteral("HV_FRAME_NAME"), arguments.front().toString()),
                                QWebEngineScript::ApplicationWorld);
        }
    } else if (name == QLatin1String("showWindowFullScreen")) {
        if (QWebEngineView* view = sender ? QWebEngineView::forPage(sender) : nullptr)
            m_fullScreen.ToggleFullScreen(view);
    }
    return false;
}
