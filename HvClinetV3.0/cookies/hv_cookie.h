#pragma once
// One browser cookie and the RFC 6265 rules that decide whether a request URL receives it.
// Pure functions; safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct HvCookie {
    std::string name;  // bytes as the browser holds them
    std::string value; // bytes as the browser holds them
    // "host" for a host-only cookie; ".example.com" for a cookie of a domain and its subdomains.
    std::string domain;
    std::string path; // empty when the cookie has none; it then applies to every path
    bool secure = false;
    bool httpOnly = false;
    std::optional<std::int64_t> expiresMs; // Unix time in ms; none for a session cookie
};

// The parts of a request URL that cookie matching looks at.
struct HvCookieUrl {
    std::string scheme; // lower case
    std::string host;   // lower case, IDN in ASCII form, IPv6 without brackets
    std::string path;   // percent-encoded, "/" when the URL has none; no query
};

// Empty when `url` is not an absolute URL with a host.
std::optional<HvCookieUrl> ParseCookieUrl(std::string_view url);

// RFC 6265 5.1.3 for a domain cookie (leading dot: the domain or any name below it, never for an IP
// address); exact equality for a host-only cookie. Case-insensitive.
bool DomainMatches(std::string_view host, std::string_view cookieDomain);

// RFC 6265 5.1.4: the cookie path equals the request path or is a prefix of it that ends at a "/".
bool PathMatches(std::string_view requestPath, std::string_view cookiePath);

// Domain and path match, Secure only over https, not expired at `nowMs` (HttpOnly cookies are in).
bool CookieMatches(const HvCookie& cookie, const HvCookieUrl& url, std::int64_t nowMs);
