/*
 * Copies between the system clipboard's MIME data and HvClipboardContent. Read converts HTML,
 * plain text and URLs to std::string. Write builds a fresh QMimeData from whichever parts the
 * content carries and hands it to the clipboard.
 */
#include "browser/hv_qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

HvClipboardContent HvQtClipboard::Read() const
{
    HvClipboardContent content;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Without MIME data, the content is returned as it was constructed.
    if (!data)
        return content;
    content.hasHtml = data->hasHtml();
    if (content.hasHtml)
        content.html = data->html().toStdString();
    content.hasText = data->hasText();
    if (content.hasText)
        content.text = data->text().toStdString();
    for (const QUrl& url : data->urls())
        content.uris.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    return content;
}

void HvQtClipboard::Write(const HvClipboardContent& content)
{
    // Allocated with new and passed to setMimeData, which takes ownership of it.
    auto* data = new QMimeData;
    if (content.hasHtml)
        data->setHtml(QString::fromStdString(content.html));
    if (!content.uris.empty()) {
        QList<QUrl> urls;
        for (const std::string& uri : content.uris)
            urls.append(QUrl(QString::fromStdString(uri)));
        data->setUrls(urls);
    }
    if (content.hasText)
        data->setText(QString::fromStdString(content.text));
    QGuiApplication::clipboard()->setMimeData(data);
}
