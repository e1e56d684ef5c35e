/*
 * Keeps the mirrored cookies in one vector guarded by m_mutex, each with a creation number taken
 * from m_nextCreated. Setters replace or remove entries by name, domain and path. Readers parse
 * the URL and read the clock outside the lock, then filter and order the matching entries under
 * it. They return copies, so callers hold no reference into the store once the lock is released.
 */
#include "cookies/hv_cookie_synchronizer.h"

#include <algorithm>
#include <chrono>

namespace {

// The identity of a cookie; value and attributes may differ between two cookies of the same
// identity.
bool SameIdentity(const HvCookie& a, const HvCookie& b)
{
    return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

void HvCookieSynchronizer::SetCookie(HvCookie cookie)
{
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_entries) {
        if (SameIdentity(entry.cookie, cookie)) {
            // created stays as it was, so a replaced cookie keeps its earlier rank among cookies
            // with equal path lengths.
            entry.cookie = std::move(cookie);
            return;
        }
    }
    m_entries.push_back({std::move(cookie), m_nextCreated++});
}

void HvCookieSynchronizer::RemoveCookie(const HvCookie& cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return SameIdentity(entry.cookie, cookie); });
}

void HvCookieSynchronizer::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::vector<HvCookie> HvCookieSynchronizer::CookiesForUrl(std::string_view url) const
{
    const std::optional<HvCookieUrl> parsed = ParseCookieUrl(url);
    if (!parsed)
        return {};
    const std::int64_t now = NowMs();
    std::lock_guard lock(m_mutex);
    std::vector<const Entry*> matching;
    for (const Entry& entry : m_entries) {
        if (CookieMatches(entry.cookie, *parsed, now))
            matching.push_back(&entry);
    }
    // Example: paths "/app" and "/" sort "/app" first; two cookies with path "/" keep the order in
    // which they were first set.
    std::sort(matching.begin(), matching.end(), [](const Entry* a, const Entry* b) {
        if (a->cookie.path.size() != b->cookie.path.size())
            return a->cookie.path.size() > b->cookie.path.size();
        return a->created < b->created;
    });
    std::vector<HvCookie> result;
    result.reserve(matching.size());
    for (const Entry* entry : matching)
        result.push_back(entry->cookie);
    return result;
}

std::string HvCookieSynchronizer::GetCookieString(std::string_view url) const
{
    std::string text;
    for (const HvCookie& cookie : CookiesForUrl(url)) {
        if (cookie.name.empty() || cookie.value.empty())
            continue;
        if (!text.empty())
            text += ';';
        text += cookie.name + '=' + cookie.value;
        if (!cookie.path.empty())
            text += ";path=" + cookie.path;
    }
    return text;
}

std::string HvCookieSynchronizer::GetCookieValue(std::string_view url, std::string_view name) const
{
    // Because of that ordering, among cookies with the same name the one with the longest path
    // wins.
    for (const HvCookie& cookie : CookiesForUrl(url)) {
        if (cookie.name == name)
            return cookie.value;
    }
    return {};
}
