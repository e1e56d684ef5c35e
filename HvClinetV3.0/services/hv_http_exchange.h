#pragma once
// One HTTP request and its answer as the native AJAX client sees them, and the transport that
// carries one exchange. Network failures are the browser's negative network error codes, so that
// a page's callback gets the same numbers a browser request would give.

#include <string>

#include "services/hv_native_ajax_form.h"

struct HvHttpRequest {
    std::string method; // "GET" or "POST"
    std::string url;
    HvNameValueList headers;
    std::string body;
};

struct HvHttpResponse {
    int error = 0;        // 0 when the server answered (any status), else a network error below
    int status = 0;       // HTTP status
    std::string location; // the Location header, when there is one
    std::string body;     // what arrived, also when the exchange failed part way
};

// Browser network error codes (negative) used here.
namespace HvNetError {
inline constexpr int kTooManyRedirects = -310;
inline constexpr int kUnsafeRedirect = -311;
} // namespace HvNetError

// Carries one exchange without following redirects. Called on worker threads, several at once.
class IHvHttpTransport {
public:
    virtual ~IHvHttpTransport() = default;
    virtual HvHttpResponse Send(const HvHttpRequest& request) = 0;
};
