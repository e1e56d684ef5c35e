#include "services/hv_request_client.h"

#include <QCoreApplication>
#include <QThreadPool>

std::shared_ptr<HvCefRequestClient> HvCefRequestClient::Create(std::shared_ptr<const HvRequestServices> services,
                                                               std::unique_ptr<HvCefRequestCompletionCallback> callback)
{
    return std::shared_ptr<HvCefRequestClient>(new HvCefRequestClient(std::move(services), std::move(callback)));
}

HvCefRequestClient::HvCefRequestClient(std::shared_ptr<const HvRequestServices> services,
                                       std::unique_ptr<HvCefRequestCompletionCallback> callback)
    : m_services(std::move(services)), m_callback(std::move(callback))
{
}

void HvCefRequestClient::Get(const std::string& url, HvNameValueList headers)
{
    Start(HvHttpRequest{"GET", url, std::move(headers), {}});
}

void HvCefRequestClient::Post(const std::string& url, std::string body, HvNameValueList headers)
{
    Start(HvHttpRequest{"POST", url, std::move(headers), std::move(body)});
}

void HvCefRequestClient::Start(HvHttpRequest request)
{
    if (!m_services->isTrustedHost(request.url)) {
        m_callback.reset();
        return;
    }
    SetCookieHeader(request.headers, m_services->cookieText(request.url));
    QThreadPool::globalInstance()->start([self = shared_from_this(), request = std::move(request)]() mutable {
        HvHttpResponse response = self->Run(std::move(request));
        // Back to the GUI thread; the client lives on in this call until the callback has run.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [self, response = std::move(response)] { self->OnRequestComplete(response); }, Qt::QueuedConnection);
    });
}

HvHttpResponse HvCefRequestClient::Run(HvHttpRequest request) const
{
    for (int redirects = 0;; ++redirects) {
        HvHttpResponse response = m_services->transport->Send(request);
        HvRedirectDecision decision = DecideRedirect(request, response, redirects, m_services->isTrustedHost);
        switch (decision.kind) {
        case HvRedirectDecision::Kind::Complete:
            return response;
        case HvRedirectDecision::Kind::Fail:
            return HvHttpResponse{decision.error, response.status, {}, {}};
        case HvRedirectDecision::Kind::Follow:
            request = std::move(decision.next);
            SetCookieHeader(request.headers, m_services->cookieText(request.url));
            break;
        }
    }
}

void HvCefRequestClient::OnRequestComplete(const HvHttpResponse& response)
{
    if (std::unique_ptr<HvCefRequestCompletionCallback> callback = std::move(m_callback))
        callback->OnComplete(response.error, response.body);
}
