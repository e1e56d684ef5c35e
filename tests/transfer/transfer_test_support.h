#pragma once
// Shared pieces of the transfer tests: a temporary folder, file helpers, and waiting for the
// stand-in to record a request (it records after the reply has gone out).

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "standin/routes.h"
#include "standin/standin_server.h"

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hv-transfer-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The recorded requests for `path`, once there are `count` of them (or after thirty seconds).
inline std::vector<StandinRequest> RequestsTo(const StandinServer& server, const std::string& path, size_t count = 1)
{
    for (int i = 0; i < 3000 && server.CountRequests(path) < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
