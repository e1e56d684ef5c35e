#pragma once
// Which hosts the client trusts: for native requests (IsTrustedHost) and for calls of the window
// functions (HvTrustedOrigins). Pure; any thread.
//
// An entry that begins with "." names a domain and its sub-domains, matched at a dot boundary:
// ".example.com" trusts "example.com" and "a.example.com", not "badexample.com". Any other entry (a
// host name or an IPv4 address) trusts only that host. Comparison ignores case and one trailing
// dot; "localhost" is always trusted. URLs with user information, back-slashes, white space or
// control characters are refused, so that no other URL parser can read a different host from them.

#include <string>
#include <string_view>
#include <vector>

class QUrl;

bool IsTrustedHost(std::string_view url, const std::vector<std::string>& entries);

// The compiled-in list, split at ';'.
std::vector<std::string> CompiledTrustedHosts();

// The origins whose frames may call window functions: the client's own scheme "virero", localhost,
// the host of the start URL and the trusted-host list.
class HvTrustedOrigins {
public:
    HvTrustedOrigins(std::vector<std::string> entries, std::string_view startUrl);
    // The compiled-in list and start URL.
    static HvTrustedOrigins Compiled();

    bool IsTrusted(const QUrl& origin) const;

    // The origins the engine keeps in renderers of their own, so that no document of another origin
    // of the same site reaches a trusted one: "http://" and "https://" with each host name of the
    // list (a domain entry stands for its sub-domains too, as for the engine) and the start URL's
    // host; the engine ignores ports there. Addresses and "localhost" are left out: each is a site
    // of its own, which holds no other host, and the engine refuses them.
    std::vector<std::string> IsolatedOrigins() const;

private:
    std::vector<std::string> m_entries;
};
