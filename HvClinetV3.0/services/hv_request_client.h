#pragma once
// nativeAjax requests, sent outside the browser to trusted hosts only, with the session cookie.
//
// HvCefRequestClient is created on the GUI thread for one request; Get or Post refuses an untrusted
// URL at once (nothing is sent, the callback is dropped uncalled) and otherwise runs the exchange,
// with its redirects, on a worker thread of the global pool. The worker holds the client until the
// answer is back on the GUI thread, where the completion callback runs once and is dropped.

#include <functional>
#include <memory>
#include <string>

#include "services/hv_http_exchange.h"
#include "services/hv_request_redirect.h"

// Receives the outcome of one request on the GUI thread: 0 and the body when the server answered
// (whatever its status), else a negative network error and whatever body had arrived.
class HvCefRequestCompletionCallback {
public:
    virtual ~HvCefRequestCompletionCallback() = default;
    virtual void OnComplete(int errorCode, const std::string& body) = 0;
};

// What requests need from the rest of the client; shared by all requests and their workers, so
// every member must be safe to call from any thread.
struct HvRequestServices {
    std::shared_ptr<IHvHttpTransport> transport;
    HvTrustTest isTrustedHost;
    std::function<std::string(const std::string& url)> cookieText; // the session cookie text for a URL
};

class HvCefRequestClient : public std::enable_shared_from_this<HvCefRequestClient> {
public:
    // `callback` may be null: the request is sent and its outcome dropped.
    static std::shared_ptr<HvCefRequestClient> Create(std::shared_ptr<const HvRequestServices> services,
                                                      std::unique_ptr<HvCefRequestCompletionCallback> callback);

    void Get(const std::string& url, HvNameValueList headers);
    void Post(const std::string& url, std::string body, HvNameValueList headers);

private:
    HvCefRequestClient(std::shared_ptr<const HvRequestServices> services,
                       std::unique_ptr<HvCefRequestCompletionCallback> callback);

    void Start(HvHttpRequest request);
    // Worker thread: the exchange and the redirects it follows.
    HvHttpResponse Run(HvHttpRequest request) const;
    // GUI thread.
    void OnRequestComplete(const HvHttpResponse& response);

    std::shared_ptr<const HvRequestServices> m_services;
    std::unique_ptr<HvCefRequestCompletionCallback> m_callback;
};
