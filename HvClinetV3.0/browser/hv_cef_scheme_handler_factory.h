#pragma once
// The custom scheme "virero": whole URLs mapped to in-memory bodies. The URL text is matched exactly
// ("virero://welcome/" does not match a registration of "virero://welcome"), which is why the scheme
// is registered with path syntax. Each request is answered by a new HvCefResourceHandler over the
// registered bytes, with status 200 and the MIME type of the registered extension.
//
// Lives on the GUI thread (registration and requests both arrive there); one per process, owned by
// HvCefClientApp and installed on its profile.

#include <QByteArray>
#include <QWebEngineUrlSchemeHandler>

#include <map>
#include <string>

class HvCefSchemeHandlerFactory final : public QWebEngineUrlSchemeHandler {
public:
    static constexpr const char* kScheme = "virero";

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Serves `body` for exactly `url` from now on, replacing an earlier registration of that URL.
    void Register(const std::string& url, QByteArray body, std::string extension);
    bool IsRegistered(const std::string& url) const { return m_bodies.count(url) != 0; }

    // A URL without registration fails as "not found".
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    struct Body {
        QByteArray bytes;
        std::string extension;
    };
    std::map<std::string, Body> m_bodies;
};
