#pragma once
// nativeAjax requests, sent outside the browser to trusted hosts only, with the session cookie.
//
// HvCefRequestClient is created on the GUI thread for one request. Get or Post refuses an untrusted
// URL at once (nothing is sent, the callback is dropped uncalled); otherwise the exchange runs over
// libcurl on a thread of the requests' pool, within HvCurlClient's limits, following redirects only
// to trusted hosts. The worker holds the client until the outcome is back on the GUI thread, where
// the completion callback runs once and is dropped.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/hv_native_ajax_form.h"
#include "services/hv_request_pool.h"

// Receives the outcome of one request on the GUI thread: 0 and the body when the server answered
// (whatever its status), else a negative browser network error and whatever body had arrived.
class HvCefRequestCompletionCallback {
public:
    virtual ~HvCefRequestCompletionCallback() = default;
    virtual void OnComplete(int errorCode, const std::string& body) = 0;
};

// What requests need from the rest of the client, shared by all requests and their workers.
struct HvRequestServices {
    std::function<bool(std::string_view url)> isTrustedHost;       // called on the GUI and worker threads
    std::function<std::string(const std::string& url)> cookieText; // the session cookie text; GUI thread
    std::string userAgent;                                         // the browser's, sent with every request
};

class HvCefRequestClient : public std::enable_shared_from_this<HvCefRequestClient> {
public:
    // `callback` may be null: the request is sent and its outcome dropped. The request runs on
    // `pool`, which must outlive it.
    static std::shared_ptr<HvCefRequestClient> Create(std::shared_ptr<const HvRequestServices> services,
                                                      HvRequestPool& pool,
                                                      std::unique_ptr<HvCefRequestCompletionCallback> callback);

    void Get(const std::string& url, const HvNameValueList& headers);
    void Post(const std::string& url, const std::string& body, const HvNameValueList& headers);

private:
    HvCefRequestClient(std::shared_ptr<const HvRequestServices> services, HvRequestPool& pool,
                       std::unique_ptr<HvCefRequestCompletionCallback> callback);

    void Start(const std::string& method, const std::string& url, const std::string& body,
               const HvNameValueList& headers);
    // GUI thread.
    void OnRequestComplete(int errorCode, const std::string& body);

    std::shared_ptr<const HvRequestServices> m_services;
    HvRequestPool& m_pool;
    std::unique_ptr<HvCefRequestCompletionCallback> m_callback;
};

// The browser's network error (negative) for a libcurl result; 0 for 0.
int NetErrorFromCurlCode(int curlCode);
