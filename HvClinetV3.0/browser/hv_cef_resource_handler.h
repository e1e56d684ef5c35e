#pragma once
// Serves one in-memory body as a scheme reply: the device handed to QWebEngineUrlRequestJob::reply
// together with the MIME type its extension names. Every request gets its own handler, so two
// requests of one URL never share a read offset; the bytes themselves are shared, not copied.
//
// Created on the GUI thread for one request and owned by that request's job (its Qt parent); the
// engine then reads it until the end.

#include <QByteArray>
#include <QIODevice>

#include <string>
#include <string_view>

class HvCefResourceHandler final : public QIODevice {
public:
    // `body` may be QByteArray::fromRawData over bytes that outlive the handler.
    HvCefResourceHandler(QByteArray body, std::string extension, QObject* parent = nullptr);

    // Starts a request: the read offset goes back to 0.
    void ProcessRequest();
    // The MIME type for the extension (exact, case-sensitive; anything else is octet-stream).
    QByteArray MimeType() const;
    static const char* MimeTypeForExtension(std::string_view extension);

    qint64 size() const override { return m_body.size(); }

protected:
    // Copies min(maxSize, bytes left) from the read offset; 0 once the body is complete.
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_body;
    std::string m_extension;
};
