#pragma once
// What the native AJAX client does with an answer: complete, follow a redirect the way a browser
// does, or fail. A redirect leaves the trusted hosts only by failing: the request is never sent
// there. Pure logic; any thread.

#include <functional>
#include <string>
#include <string_view>

#include "services/hv_http_exchange.h"

using HvTrustTest = std::function<bool(std::string_view url)>;

// As many redirects as a browser follows before it gives up.
inline constexpr int kMaxRedirects = 20;

struct HvRedirectDecision {
    enum class Kind { Complete, Follow, Fail };

    Kind kind = Kind::Complete;
    HvHttpRequest next; // Follow: the request to send next, without a cookie header
    int error = 0;      // Fail: the network error for the page
};

// `redirectsSoFar` counts the redirects already followed for this request.
HvRedirectDecision DecideRedirect(const HvHttpRequest& sent, const HvHttpResponse& response, int redirectsSoFar,
                                  const HvTrustTest& isTrustedHost);

// Replaces any cookie header with "Cookie: <cookie text>" when the text is longer than 3 characters.
void SetCookieHeader(HvNameValueList& headers, const std::string& cookieText);
