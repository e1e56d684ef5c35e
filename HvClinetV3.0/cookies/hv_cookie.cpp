#include "cookies/hv_cookie.h"

#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsIpAddress(std::string_view host)
{
    if (host.find(':') != std::string_view::npos)
        return true; // IPv6
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

bool IsDotSegment(std::string_view segment, int dots)
{
    std::string lower;
    for (char c : segment)
        lower += Lower(c);
    return dots == 1 ? lower == "." || lower == "%2e"
                     : lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The bytes a browser escapes in a path: controls, space, non-ASCII and " # < > ? ` { }. A "%"
// stays as written, also when no two hex digits follow.
bool EscapedInPath(unsigned char c)
{
    return c <= 0x20 || c >= 0x7F || std::string_view("\"#<>?`{}").find(static_cast<char>(c)) != std::string_view::npos;
}

// The path of an absolute URL with a host as a browser sends it: from the end of the authority to
// "?" or "#", "." and ".." segments resolved, bytes escaped as above.
std::string BrowserPath(std::string_view url)
{
    std::size_t at = url.find(':') + 1;
    while (at < url.size() && url[at] == '/')
        ++at;
    at = std::min(url.find_first_of("/?#", at), url.size());
    const std::string_view raw = url.substr(at, url.find_first_of("?#", at) - at);

    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start < raw.size()) {
        const std::size_t end = std::min(raw.find('/', start + 1), raw.size());
        const std::string_view segment = raw.substr(start + 1, end - start - 1);
        const bool last = end == raw.size();
        if (IsDotSegment(segment, 2)) {
            if (!segments.empty())
                segments.pop_back();
            if (last)
                segments.emplace_back();
        } else if (IsDotSegment(segment, 1)) {
            if (last)
                segments.emplace_back();
        } else {
            segments.emplace_back(segment);
        }
        start = end;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path;
    for (const std::string& segment : segments) {
        path += '/';
        for (const char c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            if (EscapedInPath(byte))
                path += {'%', kHex[byte >> 4], kHex[byte & 15]};
            else
                path += c;
        }
    }
    return path.empty() ? "/" : path;
}

// What a browser reads from `text`: no tabs or line breaks anywhere, no controls or spaces around
// it, and in an http(s) URL a "\\" before the query is a "/".
std::string BrowserUrlText(std::string_view text)
{
    std::string url;
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r')
            url += c;
    }
    const auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    url.erase(url.begin(), std::find_if_not(url.begin(), url.end(), isOuter));
    url.erase(std::find_if_not(url.rbegin(), url.rend(), isOuter).base(), url.end());
    const std::string_view scheme = std::string_view(url).substr(0, url.find(':'));
    if (EqualNoCase(scheme, "http") || EqualNoCase(scheme, "https"))
        std::replace(url.begin(),
                     url.begin() + static_cast<std::ptrdiff_t>(std::min(url.find_first_of("?#"), url.size())), '\\',
                     '/');
    return url;
}

} // namespace

std::optional<HvCookieUrl> ParseCookieUrl(std::string_view text)
{
    // Read as a browser reads what the user or a page wrote: spaces, braces, "|", "^" and a lone
    // "%" do not make the URL invalid.
    const std::string url = BrowserUrlText(text);
    const QUrl parsed(QString::fromStdString(url), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return std::nullopt;
    HvCookieUrl result;
    result.scheme = parsed.scheme().toLower().toStdString();
    result.host = parsed.host(QUrl::FullyEncoded).toLower().toStdString();
    result.path = BrowserPath(url);
    return result;
}

bool DomainMatches(std::string_view host, std::string_view cookieDomain)
{
    if (cookieDomain.empty())
        return false;
    if (cookieDomain.front() != '.')
        return EqualNoCase(host, cookieDomain);
    const std::string_view bare = cookieDomain.substr(1);
    if (EqualNoCase(host, bare))
        return true;
    // "a.example.com" for ".example.com": the suffix must start at a label boundary.
    return !IsIpAddress(host) && host.size() > cookieDomain.size() &&
           EqualNoCase(host.substr(host.size() - cookieDomain.size()), cookieDomain);
}

bool PathMatches(std::string_view requestPath, std::string_view cookiePath)
{
    if (cookiePath.empty() || requestPath == cookiePath)
        return true;
    if (requestPath.substr(0, cookiePath.size()) != cookiePath)
        return false;
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

bool CookieMatches(const HvCookie& cookie, const HvCookieUrl& url, std::int64_t nowMs)
{
    if (cookie.secure && url.scheme != "https")
        return false;
    if (cookie.expiresMs && *cookie.expiresMs <= nowMs)
        return false;
    return DomainMatches(url.host, cookie.domain) && PathMatches(url.path, cookie.path);
}
