#pragma once
// Where the dispatcher posts the browser-side messages ("reloadIframe", "showWindowFullScreen"):
// the browser client handles them after the page's call has returned. GUI thread.

#include <QString>
#include <QVariantList>

class QWebEnginePage;

class IHvBrowserMessageSink {
public:
    virtual ~IHvBrowserMessageSink() = default;
    // Queues the message `name` from `sender` (null once the sender is gone).
    virtual void Post(QWebEnginePage* sender, const QString& name, const QVariantList& arguments) = 0;
};
