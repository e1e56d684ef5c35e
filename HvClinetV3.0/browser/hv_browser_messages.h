#pragma once
// The browser side of "reloadIframe" and "showWindowFullScreen". The dispatcher posts them; they
// are handled later on the GUI thread's event loop, after the page's call has returned. Frame names
// travel as data, never as script text. GUI thread; owned by the browser client.

#include <functional>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "bridge/hv_browser_message_sink.h"

class HvFullScreen;
class QWebEnginePage;

class HvBrowserMessages final : public QObject, public IHvBrowserMessageSink {
public:
    // `lastCreatedBrowser` gives the page created last (the browser client keeps it), or null.
    HvBrowserMessages(HvFullScreen& fullScreen, std::function<QWebEnginePage*()> lastCreatedBrowser);

    // Queues the message from `sender` for HandleProcessMessage.
    void Post(QWebEnginePage* sender, const QString& name, const QVariantList& arguments) override;

    // "reloadIframe": the frame of that name in the last created page loads its URL again.
    // "showWindowFullScreen": the sender's window switches full screen. Answers false, always.
    bool HandleProcessMessage(QWebEnginePage* sender, const QString& name, const QVariantList& arguments);

private:
    HvFullScreen& m_fullScreen;
    std::function<QWebEnginePage*()> m_lastCreatedBrowser;
};
