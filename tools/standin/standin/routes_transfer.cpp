/*
 * Provides the /transfer/ routes that the client's download and upload tests run against, plus the
 * shared helpers StandinPattern, StandinJsonText and StandinFnv1a. Downloads come from a repeating
 * byte pattern, so any size can be served without being stored, and a test can rebuild the
 * expected bytes from the offset alone. Uploads are streamed and reduced to per-part sizes and
 * FNV-1a digests. A Gates object shared by the handlers lets a test hold a transfer mid-way and
 * release it by name with another request.
 */
#include "standin/routes.h"
#include "standin/standin_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kPatternPeriod = 65521; // prime, so chunk sizes never line up with it
constexpr std::size_t kChunk = 64 * 1024;

// The pattern, long enough that any chunk starting inside one period is one contiguous copy.
const std::string& PatternTable()
{
    // Built once, on first use. The kChunk bytes beyond one period let a read of up to kChunk
    // bytes start anywhere in the period: offset 70000 maps to 4479, and 4479 + 65536 stays within
    // the 131057 bytes.
    static const std::string table = [] {
        std::string bytes(kPatternPeriod + kChunk, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint64_t k = i % kPatternPeriod;
            bytes[i] = static_cast<char>((k * 2654435761u) >> 13);
        }
        return bytes;
    }();
    return table;
}

// Holds that a test releases by name, so that it can act while a transfer waits.
struct Gates {
    std::mutex mutex;
    std::condition_variable changed;
    // Never cleared: once a gate is released, every later Wait on that name returns at once.
    std::set<std::string> released;

    void Release(const std::string& gate)
    {
        std::lock_guard lock(mutex);
        released.insert(gate);
        changed.notify_all();
    }
    // Bounded, so that a forgotten gate never keeps the server from stopping.
    void Wait(const std::string& gate)
    {
        std::unique_lock lock(mutex);
        // After 30 s without a release it returns anyway, and the caller goes on as if the gate
        // had been released.
        changed.wait_for(lock, 30s, [&] { return released.count(gate) > 0; });
    }
};

// Splits the Cookie header on ';', drops the leading spaces of each pair and looks for an exact
// name=value match; a longer value or a different letter case does not match.
bool HasSession(const httplib::Request& request)
{
    const std::string cookies = request.get_header_value("Cookie");
    const std::string wanted = std::string(kStandinSessionName) + "=" + kStandinSessionId;
    std::size_t at = 0;
    while (at <= cookies.size()) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos)
            end = cookies.size();
        std::string pair = cookies.substr(at, end - at);
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair == wanted)
            return true;
        at = end + 1;
    }
    return false;
}

void ServeGenerated(const httplib::Request& request, httplib::Response& response)
{
    // 4096 bytes when no size is given; the byte at offset k is always table[k % period], the same
    // byte StandinPattern gives.
    const std::uint64_t size = request.has_param("size") ? std::stoull(request.get_param_value("size")) : 4096;
    const auto provide = [size](std::size_t offset, httplib::DataSink& sink) {
        // Each call writes at most kChunk bytes from the offset that httplib passes, so a
        // 100000-byte body goes out as 65536 bytes, then 34464.
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - offset));
        return sink.write(PatternTable().data() + offset % kPatternPeriod, length);
    };
    if (size == 0) {
        response.set_content("", "application/octet-stream");
    } else if (request.get_param_value("chunked") == "1") {
        response.set_chunked_content_provider("application/octet-stream",
                                              [size, provide](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset >= size) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  return provide(offset, sink);
                                              });
    } else {
        response.set_content_provider(
            static_cast<std::size_t>(size), "application/octet-stream",
            [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) { return provide(offset, sink); });
    }
}

// What an upload received: each part's name, file name and bytes.
struct UploadedPart {
    std::string name, filename, contentType;
    std::uint64_t size = 0;
    // Seeded with the FNV start value and carried from chunk to chunk, so the digest covers the
    // whole part however it arrived.
    std::uint64_t fnv = kStandinFnvStart;
};

// The upload replies a test can ask for with ?reply=.
void UploadReply(const std::string& kind, const std::vector<UploadedPart>& parts, httplib::Response& response)
{
    // error gives a 500 page; spaced and caps give the success marker in other spacing or letter
    // case; sizes lists names and sizes; any other value, empty included, lists every part with
    // its digest, and nested wraps that list in {"code":0,"data":...}.
    if (kind == "error") {
        response.status = 500;
        response.set_content("<html><body>500 Internal Server Error</body></html>", "text/html");
        return;
    }
    if (kind == "spaced")
        return response.set_content(R"({"success": "ok"})", "application/json");
    if (kind == "caps")
        return response.set_content(R"({"success":"OK"})", "application/json");
    std::string partsJson;
    if (kind == "sizes") {
        for (const UploadedPart& part : parts)
            partsJson += (partsJson.empty() ? "" : ",") + std::string("{\"name\":") + StandinJsonText(part.name) +
                         ",\"size\":" + std::to_string(part.size) + "}";
        return response.set_content(R"({"success":"ok","parts":[)" + partsJson + "]}", "application/json");
    }
    for (const UploadedPart& part : parts) {
        char fnv[17];
        std::snprintf(fnv, sizeof fnv, "%016llx", static_cast<unsigned long long>(part.fnv));
        partsJson += (partsJson.empty() ? "" : ",") + std::string("{\"name\":") + StandinJsonText(part.name) +
                     ",\"filename\":" + StandinJsonText(part.filename) +
                     ",\"type\":" + StandinJsonText(part.contentType) + ",\"size\":" + std::to_string(part.size) +
                     ",\"fnv1a\":\"" + fnv + "\"}";
    }
    const std::string result = R"({"success":"ok","parts":[)" + partsJson + "]}";
    response.set_content(kind == "nested" ? R"({"code":0,"data":)" + result + "}" : result, "application/json");
}

} // namespace

// Rebuilds the served bytes for any range: each step copies up to kChunk bytes from the table at
// (offset + written) % period. Offset 0 with length 100000 takes 65536 bytes at 0, then 34464 at
// 15.
std::string StandinPattern(std::uint64_t offset, std::size_t length)
{
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        const std::size_t n = std::min(kChunk, length - out.size());
        out.append(PatternTable(), (offset + out.size()) % kPatternPeriod, n);
    }
    return out;
}

std::string StandinJsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Takes the running hash as a seed, so a part can be fed in pieces: hashing "a", then "b" with
// that result, equals hashing "ab".
std::uint64_t StandinFnv1a(std::string_view data, std::uint64_t hash)
{
    for (unsigned char c : data) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

void AddTransferRoutes(StandinServer& server)
{
    httplib::Server& http = server.Http();
    auto gates = std::make_shared<Gates>();

    http.Get("/transfer/login", [](const httplib::Request&, httplib::Response& response) {
        // set_header adds rather than replaces, so the answer carries both Set-Cookie lines: the
        // session for every path, and a non-ASCII cookie only for /transfer.
        response.set_header("Set-Cookie",
                            std::string(kStandinSessionName) + "=" + kStandinSessionId + "; Path=/; HttpOnly");
        response.set_header("Set-Cookie", "hv_user=张三; Path=/transfer");
        response.set_content("<html><body>signed in</body></html>", "text/html; charset=utf-8");
    });
    http.Get("/transfer/logout", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", std::string(kStandinSessionName) + "=; Path=/; Max-Age=0");
        response.set_content("<html><body>signed out</body></html>", "text/html; charset=utf-8");
    });
    http.Get(R"(/transfer/files/[^/]+)", [](const httplib::Request& request, httplib::Response& response) {
        // Without the session cookie the client gets a 403 HTML page instead of the file, so a
        // test can tell that a download lost its cookies.
        if (!HasSession(request)) {
            response.status = 403;
            response.set_content("<html><body>请先登录</body></html>", "text/html; charset=utf-8");
            return;
        }
        ServeGenerated(request, response);
    });
    http.Get(R"(/transfer/open/[^/]+)", ServeGenerated);
    http.Get("/transfer/notfound", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><body>404 Not Found</body></html>", "text/html");
    });
    const auto redirect = [](const httplib::Request& request, httplib::Response& response) {
        // The status comes from ?code= (302 by default) and the target from ?to=, so each kind of
        // redirect can be tried with both GET and POST.
        const int code = request.has_param("code") ? std::stoi(request.get_param_value("code")) : 302;
        response.set_redirect(request.get_param_value("to"), code);
        response.set_content("moved", "text/plain");
    };
    http.Get("/transfer/redirect", redirect);
    http.Post("/transfer/redirect", redirect);
    http.Get("/transfer/stall", [](const httplib::Request&, httplib::Response& response) {
        const auto start = std::chrono::steady_clock::now();
        // Announces 1 MiB but sends one byte every 100 ms and gives up after 40 s, about 400 bytes
        // in all, so the download never completes.
        response.set_content_provider(1 << 20, "application/octet-stream",
                                      [start](std::size_t, std::size_t, httplib::DataSink& sink) {
                                          if (std::chrono::steady_clock::now() - start > 40s)
                                              return false;
                                          std::this_thread::sleep_for(100ms);
                                          return sink.write("x", 1);
                                      });
    });
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.method + "|" + request.get_header_value("X-Hv-Test") + "|" + request.body,
                             "text/plain");
    };
    http.Get("/transfer/echo", echo);
    http.Post("/transfer/echo", echo);
    http.Get("/transfer/release", [gates](const httplib::Request& request, httplib::Response& response) {
        gates->Release(request.get_param_value("gate"));
        response.set_content("released", "text/plain");
    });
    // Keep-alive of a long upload: ?release=G lets a held upload go on once the request arrived.
    http.Get("/transfer/keepalive", [gates](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("release"))
            gates->Release(request.get_param_value("release"));
        response.set_content("alive", "text/plain");
    });
    // A keep-alive server that has stopped answering: not even a status line until gate H opens.
    http.Get("/transfer/keepalive/stall", [gates](const httplib::Request& request, httplib::Response& response) {
        if (request.has_param("release"))
            gates->Release(request.get_param_value("release"));
        // Holds the answer until ?gate= is released or 30 s pass; releasing first lets one request
        // free another transfer and then stall itself.
        gates->Wait(request.get_param_value("gate"));
        response.set_content("late", "text/plain");
    });
    // Streams the form (a 3 GiB part costs no memory) and keeps only sizes and digests.
    http.Post("/transfer/upload", [gates](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& reader) {
        std::vector<UploadedPart> parts;
        // "?reply=sizes" keeps only the sizes: a receiver that costs next to nothing, for throughput runs.
        const bool digest = request.get_param_value("reply") != "sizes";
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    parts.push_back({header.name, header.filename, header.content_type});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    // Parts are appended only by the header callback, so data counts toward the
                    // part whose header came last.
                    parts.back().size += length;
                    if (digest)
                        parts.back().fnv = StandinFnv1a(std::string_view(data, length), parts.back().fnv);
                    return true;
                });
        } else {
            // A body that is not a form is read and dropped; the reply then lists no parts.
            reader([](const char*, std::size_t) { return true; });
        }
        // The hold comes after the whole body has been read, so the client has finished sending
        // and is waiting for the reply.
        if (request.has_param("hold"))
            gates->Wait(request.get_param_value("hold"));
        UploadReply(request.get_param_value("reply"), parts, response);
    });
}
