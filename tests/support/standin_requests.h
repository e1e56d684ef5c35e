#pragma once
// What the tests of transfers against the stand-in share: waiting for it to record a request (it
// records after the reply has gone out), query values and the session cookie it expects.

#include <cctype>
#include <string>
#include <vector>

#include "standin/routes.h"
#include "standin/standin_server.h"
#include "support/wait_until.h"

// The recorded requests for `path`, once there are `count` of them (or after thirty seconds).
inline std::vector<StandinRequest> RequestsTo(const StandinServer& server, const std::string& path, size_t count = 1)
{
    WaitUntil([&] { return server.CountRequests(path) >= count; });
    std::vector<StandinRequest> found;
    for (const StandinRequest& request : server.Requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}

// `text` as one query value.
inline std::string QueryValue(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

inline std::string SessionCookieText()
{
    return std::string(kStandinSessionName) + "=" + kStandinSessionId + ";path=/";
}
