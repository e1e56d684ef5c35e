/*
 * DecideRedirect completes on a network error, a status that is not a redirect, or an empty
 * Location. Otherwise it resolves the Location against the sent URL. It fails unless the result is
 * http or https and trusted, and it fails past kMaxRedirects. Else it copies the sent request to
 * the new URL without its cookie header, turned into a GET where the status calls for it.
 */
#include "services/hv_request_redirect.h"

#include <QUrl>
#include <algorithm>

namespace {

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void RemoveHeader(HvNameValueList& headers, std::string_view name)
{
    std::erase_if(headers, [name](const auto& header) {
        // The two-range std::equal also requires equal lengths, so "cookie" and "COOKIE" match
        // "Cookie" but "Cookies" does not.
        return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    });
}

} // namespace

HvRedirectDecision DecideRedirect(const HvHttpRequest& sent, const HvHttpResponse& response, int redirectsSoFar,
                                  const HvTrustTest& isTrustedHost)
{
    using Kind = HvRedirectDecision::Kind;
    if (response.error != 0 || !IsRedirectStatus(response.status) || response.location.empty())
        return {};

    const QUrl base(QString::fromStdString(sent.url));
    const QUrl target = base.resolved(QUrl(QString::fromStdString(response.location)));
    const QString scheme = target.scheme();
    const std::string next = target.toString(QUrl::FullyEncoded).toStdString();
    if (!target.isValid() || (scheme != u"http" && scheme != u"https") || !isTrustedHost(next))
        return {Kind::Fail, {}, HvNetError::kUnsafeRedirect};
    // Trust is tested first, so an untrusted target reports kUnsafeRedirect even past the limit;
    // with redirectsSoFar 20 the call fails.
    if (redirectsSoFar >= kMaxRedirects)
        return {Kind::Fail, {}, HvNetError::kTooManyRedirects};

    HvRedirectDecision decision{Kind::Follow, sent, 0};
    decision.next.url = next;
    RemoveHeader(decision.next.headers, "Cookie");
    // As browsers do: 303 always, and 301/302 after a POST, continue as a GET without the body.
    const bool toGet = response.status == 303 || ((response.status == 301 || response.status == 302) && sent.method == "POST");
    // A 302 after a PUT keeps its method and body; a GET is left as it is.
    if (toGet && sent.method != "GET") {
        decision.next.method = "GET";
        decision.next.body.clear();
        RemoveHeader(decision.next.headers, "Content-Type");
    }
    return decision;
}

void SetCookieHeader(HvNameValueList& headers, const std::string& cookieText)
{
    RemoveHeader(headers, "Cookie");
    // Text of three characters or fewer, empty included, leaves no cookie header at all.
    if (cookieText.size() > 3)
        headers.emplace_back("Cookie", cookieText);
}
