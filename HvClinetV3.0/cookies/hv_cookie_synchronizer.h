#pragma once
// A thread-safe mirror of the browser profile's cookie store. It answers, at once and on any thread,
// which cookies a URL receives, so that transfers outside the browser carry the user's session.
//
// The browser side (HvWebEngineCookieFeed, on the GUI thread) keeps it current; transfer workers and
// bridge calls read it. One instance for the browser profile, owned by whoever creates the profile
// and passed by reference to its users; it must outlive them.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cookies/hv_cookie.h"

class HvCookieSynchronizer {
public:
    // Adds a cookie, or replaces the one with the same name, domain and path (which keeps its
    // place in the order of creation).
    void SetCookie(HvCookie cookie);
    // Removes the cookie with the same name, domain and path; nothing when there is none.
    void RemoveCookie(const HvCookie& cookie);
    void Clear();

    // The cookies `url` receives now: longest path first, then the earliest created (RFC 6265 5.4).
    std::vector<HvCookie> CookiesForUrl(std::string_view url) const;

    // The cookie text of `url`: each cookie as name "=" value, then ";path=" and its path when it
    // has one, joined by ";" without spaces; cookies with an empty name or value are left out.
    // Names and values keep their bytes. Empty when the URL gets no cookie or cannot be parsed.
    // Example: "JSESSIONID=1A2B;path=/;lang=zh;path=/app" is also what goes into a "Cookie" header.
    std::string GetCookieString(std::string_view url) const;

    // The value of the first cookie named `name` (exact case) that `url` receives; empty if none.
    std::string GetCookieValue(std::string_view url, std::string_view name) const;

private:
    struct Entry {
        HvCookie cookie;
        std::uint64_t created = 0;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::uint64_t m_nextCreated = 0;
};
