#include "cookies/hv_cookie.h"

#include <QUrl>

#include <algorithm>

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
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

} // namespace

std::optional<HvCookieUrl> ParseCookieUrl(std::string_view url)
{
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return std::nullopt;
    HvCookieUrl result;
    result.scheme = parsed.scheme().toLower().toStdString();
    result.host = parsed.host(QUrl::FullyEncoded).toLower().toStdString();
    result.path = parsed.path(QUrl::FullyEncoded).toStdString();
    if (result.path.empty())
        result.path = "/";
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
