/*
 * Decides whether a URL's host matches a list of host and domain entries, and builds that list
 * from the compiled-in settings and the start URL's host. IsTrustedHost refuses risky raw text,
 * parses strictly with QUrl, normalises the host and compares it entry by entry. HvTrustedOrigins
 * keeps the list and derives from it the origins to isolate.
 */
#include "bridge/hv_trusted_host.h"

#include "common/hv_build_settings.h"

#include <QUrl>

#include <algorithm>

namespace {

// Lower-cases ASCII letters only and drops one trailing dot, so "Example.COM." becomes
// "example.com".
std::string Normalised(std::string host)
{
    for (char& c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    return host;
}

bool HasUnsafeCharacter(std::string_view url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\')
            return true;
    return false;
}

bool EntryMatches(const std::string& host, const std::string& entry)
{
    if (entry.size() > 1 && entry.front() == '.') {
        const std::string_view domain = std::string_view(entry).substr(1);
        if (host == domain)
            return true;
        // The compared suffix keeps its leading dot, so ".example.com" matches "a.example.com" but
        // not "badexample.com"; the size check leaves the bare domain to the test above.
        return host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0;
    }
    return !entry.empty() && host == entry;
}

// A dotted IPv4 address or an IPv6 one, bracketed or not.
bool IsIpAddress(const std::string& host)
{
    return host.find_first_of("[:") != std::string::npos || host.find_first_not_of("0123456789.") == std::string::npos;
}

bool IsHostName(const std::string& host)
{
    return !host.empty() && !IsIpAddress(host) &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string::npos;
}

} // namespace

bool IsTrustedHost(std::string_view url, const std::vector<std::string>& entries)
{
    if (url.empty() || HasUnsafeCharacter(url))
        return false;
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || !parsed.userInfo().isEmpty())
        return false;
    const std::string host = Normalised(parsed.host(QUrl::FullyEncoded).toStdString());
    if (host.empty())
        return false;
    // Trusted before the list is read, even when the list is empty.
    if (host == "localhost")
        return true;
    for (const std::string& entry : entries)
        if (EntryMatches(host, Normalised(entry)))
            return true;
    return false;
}

std::vector<std::string> CompiledTrustedHosts()
{
    std::vector<std::string> entries;
    const std::string_view list = HvBuildSettings::kTrustedHosts;
    size_t start = 0;
    // Running with start equal to the size handles the last piece; empty pieces are skipped, so
    // "a;;b;" gives "a" and "b".
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            entries.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

HvTrustedOrigins::HvTrustedOrigins(std::vector<std::string> entries, std::string_view startUrl)
    : m_entries(std::move(entries))
{
    // Parsed leniently; a start URL without a host adds nothing, and the host is normalised only
    // when matched.
    const QUrl start(QString::fromUtf8(startUrl.data(), static_cast<qsizetype>(startUrl.size())));
    const std::string host = start.host(QUrl::FullyEncoded).toStdString();
    if (!host.empty())
        m_entries.push_back(host);
}

HvTrustedOrigins HvTrustedOrigins::Compiled()
{
    return HvTrustedOrigins(CompiledTrustedHosts(), HvBuildSettings::kStartUrl);
}

std::vector<std::string> HvTrustedOrigins::IsolatedOrigins() const
{
    std::vector<std::string> origins;
    const auto add = [&origins](std::string origin) {
        if (std::find(origins.begin(), origins.end(), origin) == origins.end())
            origins.push_back(std::move(origin));
    };
    for (const std::string& entry : m_entries) {
        const std::string host = Normalised(entry.starts_with('.') ? entry.substr(1) : entry);
        if (!IsHostName(host) || host == "localhost")
            continue;
        add("http://" + host);
        add("https://" + host);
    }
    return origins;
}

bool HvTrustedOrigins::IsTrusted(const QUrl& origin) const
{
    // The client's own scheme is trusted whatever its host.
    if (origin.scheme() == QLatin1String("virero"))
        return true;
    return IsTrustedHost(origin.toString(QUrl::FullyEncoded).toStdString(), m_entries);
}
