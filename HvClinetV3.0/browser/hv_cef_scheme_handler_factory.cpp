#include "browser/hv_cef_scheme_handler_factory.h"

#include "browser/hv_cef_resource_handler.h"

#include <QWebEngineUrlRequestJob>

void HvCefSchemeHandlerFactory::Register(const std::string& url, QByteArray body, std::string extension)
{
    m_bodies[url] = Body{std::move(body), std::move(extension)};
}

void HvCefSchemeHandlerFactory::requestStarted(QWebEngineUrlRequestJob* job)
{
    const auto it = m_bodies.find(job->requestUrl().toEncoded().toStdString());
    if (it == m_bodies.end()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The handler shares the registered bytes; a later registration of the URL leaves it intact.
    auto* handler = new HvCefResourceHandler(it->second.bytes, it->second.extension, job);
    job->reply(handler->MimeType(), handler);
}
