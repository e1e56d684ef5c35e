/*
 * Splits an absolute URL by scanning it left to right with one cursor: the scheme up to "://", the
 * host up to "/" or ":", an optional port, then the path up to "?" and the query after it. Parse
 * fills the public fields, and GetPathAndQuery joins two of them back together.
 */
#include "common/hv_url_parts.h"

#include <cctype>
#include <charconv>

namespace {

constexpr size_t kMaxScheme = 10;
constexpr size_t kMaxHost = 255;

// Length of the longest run from `at` that holds none of `stops`.
size_t RunLength(std::string_view text, size_t at, std::string_view stops)
{
    const size_t end = text.find_first_of(stops, at);
    return (end == std::string_view::npos ? text.size() : end) - at;
}

} // namespace

bool HvUrlParts::Parse(std::string_view url)
{
    scheme.clear();
    host.clear();
    path.clear();
    query.clear();
    port = 0;
    // Text after an embedded NUL is ignored.
    url = url.substr(0, url.find('\0'));

    const size_t schemeLength = RunLength(url, 0, "/:");
    if (schemeLength == 0 || schemeLength > kMaxScheme || url.substr(schemeLength, 3) != "://")
        return false;
    scheme = url.substr(0, schemeLength);
    size_t p = schemeLength + 3;

    const size_t hostLength = RunLength(url, p, "/:");
    if (hostLength == 0 || hostLength > kMaxHost)
        return false;
    host = url.substr(p, hostLength);
    p += hostLength;

    if (p < url.size() && url[p] == ':') {
        // Like "%d": leading white space and a sign are accepted; the value must fit an int.
        size_t q = p + 1;
        while (q < url.size() && std::isspace(static_cast<unsigned char>(url[q])))
            ++q;
        if (q < url.size() && url[q] == '+')
            ++q;
        const char* begin = url.data() + q;
        // from_chars accepts a "-" but not a "+", so the plus is skipped above; port then holds
        // the number and the cursor moves past its digits.
        const auto [end, ec] = std::from_chars(begin, url.data() + url.size(), port);
        if (ec != std::errc())
            return false;
        p = end - url.data();
    } else {
        // With no explicit port, 80 is used whatever the scheme.
        port = 80;
    }

    const size_t pathLength = RunLength(url, p, "?");
    if (pathLength > 0) {
        path = url.substr(p, pathLength);
        p += pathLength;
    } else {
        path = "/";
    }
    if (p < url.size())
        query = url.substr(p + 1);
    return true;
}

std::string HvUrlParts::GetPathAndQuery() const
{
    return query.empty() ? path : path + "?" + query;
}
