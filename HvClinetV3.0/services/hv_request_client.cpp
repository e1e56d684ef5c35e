#include "services/hv_request_client.h"

#include <QCoreApplication>
#include <QUrl>
#include <curl/curl.h>

#include "transfer/hv_curl_client.h"

namespace {

// The cookie text goes along only when it can hold a cookie at all.
constexpr size_t kMinCookieTextLength = 4;

bool IsHttpUrl(std::string_view url)
{
    const QString scheme = QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))).scheme();
    return scheme == u"http" || scheme == u"https";
}

// Requests to one server share its turns in the pool.
std::string ServerOf(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url));
    const int port = parsed.port(parsed.scheme() == u"https" ? 443 : 80);
    return QString(parsed.scheme() + u"://" + parsed.host() + u':' + QString::number(port)).toStdString();
}

} // namespace

int NetErrorFromCurlCode(int curlCode)
{
    switch (curlCode) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return -302;     // ERR_UNKNOWN_URL_SCHEME
    case CURLE_URL_MALFORMAT: return -300;            // ERR_INVALID_URL
    case CURLE_COULDNT_RESOLVE_HOST: return -105;     // ERR_NAME_NOT_RESOLVED
    case CURLE_COULDNT_CONNECT: return -102;          // ERR_CONNECTION_REFUSED
    case CURLE_OPERATION_TIMEDOUT: return -7;         // ERR_TIMED_OUT
    case CURLE_PARTIAL_FILE: return -354;             // ERR_CONTENT_LENGTH_MISMATCH
    case CURLE_OUT_OF_MEMORY: return -13;             // ERR_OUT_OF_MEMORY
    case CURLE_SSL_CONNECT_ERROR: return -107;        // ERR_SSL_PROTOCOL_ERROR
    case CURLE_PEER_FAILED_VERIFICATION: return -202; // ERR_CERT_AUTHORITY_INVALID
    case CURLE_GOT_NOTHING: return -324;              // ERR_EMPTY_RESPONSE
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return -101;         // ERR_CONNECTION_RESET
    case CURLE_TOO_MANY_REDIRECTS: return -310; // ERR_TOO_MANY_REDIRECTS
    case CURLE_FILESIZE_EXCEEDED: return -8;    // ERR_FILE_TOO_BIG: the reply passed what is kept in memory
    case CURLE_ABORTED_BY_CALLBACK:
        return -311;    // ERR_UNSAFE_REDIRECT: the redirect check aborts a native request (else only the
                        // client's end does, when no page waits any more)
    default: return -2; // ERR_FAILED
    }
}

std::shared_ptr<HvCefRequestClient> HvCefRequestClient::Create(std::shared_ptr<const HvRequestServices> services,
                                                               HvRequestPool& pool,
                                                               std::unique_ptr<HvCefRequestCompletionCallback> callback)
{
    return std::shared_ptr<HvCefRequestClient>(new HvCefRequestClient(std::move(services), pool, std::move(callback)));
}

HvCefRequestClient::HvCefRequestClient(std::shared_ptr<const HvRequestServices> services, HvRequestPool& pool,
                                       std::unique_ptr<HvCefRequestCompletionCallback> callback)
    : m_services(std::move(services)),
      m_pool(pool),
      m_callback(std::move(callback))
{
}

void HvCefRequestClient::Get(const std::string& url, const HvNameValueList& headers)
{
    Start("GET", url, {}, headers);
}

void HvCefRequestClient::Post(const std::string& url, const std::string& body, const HvNameValueList& headers)
{
    Start("POST", url, body, headers);
}

void HvCefRequestClient::Start(const std::string& method, const std::string& url, const std::string& body,
                               const HvNameValueList& headers)
{
    if (!m_services->isTrustedHost(url)) {
        m_callback.reset();
        return;
    }
    HvCurlRequest request{method, url, {}, body, m_services->cookieText(url)};
    if (request.cookie.size() < kMinCookieTextLength)
        request.cookie.clear();
    for (const auto& [name, value] : headers)
        request.headers.push_back(name + ": " + value);
    request.userAgent = m_services->userAgent;
    request.abort = [pool = &m_pool] { return pool->Stopping(); };
    // A redirect may lead only where a request could have been sent in the first place.
    request.mayFollowRedirect = [services = m_services](std::string_view target) {
        return IsHttpUrl(target) && services->isTrustedHost(target);
    };

    std::shared_ptr<HvReplyBudget> budget = m_pool.ReplyBudget();
    request.budget = budget.get();

    m_pool.Start(ServerOf(url), [self = shared_from_this(), request = std::move(request), budget]() mutable {
        std::string reply;
        const int error = NetErrorFromCurlCode(HvCurlClient().Send(request, reply));
        // The client lives on in this call until its callback has run on the GUI thread; the worker
        // hands over its reference so that the last one is dropped there, not here. The reply's
        // bytes count against the budget until then.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            budget->Give(reply.size());
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [self = std::move(self), error, reply = std::move(reply), budget = std::move(budget)] {
                self->OnRequestComplete(error, reply);
                budget->Give(reply.size());
            },
            Qt::QueuedConnection);
    });
}

void HvCefRequestClient::OnRequestComplete(int errorCode, const std::string& body)
{
    if (std::unique_ptr<HvCefRequestCompletionCallback> callback = std::move(m_callback))
        callback->OnComplete(errorCode, body);
}
