#pragma once
// HTTP(S) transfers outside the browser, over libcurl: a GET whose reply stays in memory, a GET
// streamed into a file, a multipart POST of one file, and a general request (native AJAX).
//
// Thread: an instance belongs to the one worker thread or call that made it and is used there
// only; progress callbacks run on that thread, inside the operation. Not shared, not copyable.
//
// Each operation returns libcurl's CURLcode (0 = transferred). Common rules:
// - only http and https, also for every redirect target (else 1, CURLE_UNSUPPORTED_PROTOCOL); a
//   space in a URL is sent as "%20", as browsers send it;
// - TLS peer and host verification on; connect time-out 15 s; the limits of HvCurlLimits;
// - a reply kept in memory holds at most kMaxReplyBytes;
// - a cookie text is sent as the "Cookie" header when it is longer than five characters;
// - redirects (Get, Download, Send) are followed at most 20 times, and the cookie (with any Cookie
//   or Authorization header) travels only to the host it was given for, never from https to http;
// - memory stays flat whatever the size: downloads stream into the file, uploads from it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/hv_reply_budget.h"

// (total bytes, bytes so far) of the direction that matters, received for a download and sent
// for an upload; total is 0 until the server or the file announced it. A non-zero return aborts
// the transfer, which then ends with 42 (CURLE_ABORTED_BY_CALLBACK).
using HvCurlProgress = std::function<int(double total, double now)>;

// What a reply kept in memory (Get, Upload, Send) may hold: a larger one ends the transfer with 63
// (CURLE_FILESIZE_EXCEEDED) and the reply holds what came before.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024 * 1024;

inline constexpr std::chrono::seconds kLowSpeedTime{20};
inline constexpr std::chrono::seconds kRequestTimeLimit{120};
inline constexpr std::chrono::seconds kUploadLowSpeedTime{60};
inline constexpr std::chrono::seconds kUploadReplyTimeLimit{300};

// How long a silent, slow or endless server may hold a transfer; one that passes a limit ends with
// 28 (CURLE_OPERATION_TIMEDOUT). "Slow" is fewer than 30 bytes a second, sent and received together.
struct HvCurlLimits {
    std::chrono::seconds lowSpeedTime = kLowSpeedTime;    // downloads, Get and Send: slow this long
    std::chrono::seconds requestTime = kRequestTimeLimit; // Get and Send: from start to the reply's end
    std::chrono::seconds uploadLowSpeedTime =
        kUploadLowSpeedTime; // uploads: slow this long, the wait for the reply included
    std::chrono::seconds uploadReplyTime =
        kUploadReplyTimeLimit; // uploads: from the file's last byte to the reply's end
};

// How a download opens its file: appending to whatever is there, or as a new file only.
enum class HvDownloadFile { Append, New };

// A request of native AJAX.
struct HvCurlRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers; // "Name: value" lines, sent as given
    std::string body;                 // sent for POST
    std::string cookie;               // sent as the "Cookie" header when not empty
    // Asked with each redirect target before it is contacted; false ends the request with 42
    // (CURLE_ABORTED_BY_CALLBACK). Empty: every http(s) target is followed.
    std::function<bool(std::string_view url)> mayFollowRedirect;
    // Asked while the request runs, also while the server sends nothing (at least once a second);
    // true ends the request with 42 (CURLE_ABORTED_BY_CALLBACK). Empty: the request runs to its end.
    std::function<bool()> abort;
    std::string userAgent; // sent as the "User-Agent" header when not empty
    // When set, receives the HTTP status of the last answer (0 when none came).
    long* status = nullptr;
    // When set, the reply's bytes are taken from it as they arrive; a reply that would pass it ends
    // as one over kMaxReplyBytes does. They stay taken: the caller gives back the reply's size once
    // it lets the reply go.
    HvReplyBudget* budget = nullptr;
};

class HvCurlClient {
public:
    // `limits` bound how long a transfer may stall or take; `caFile`: the certificates (PEM) that TLS
    // peers are checked against in place of the system's.
    explicit HvCurlClient(HvCurlLimits limits = {}, std::string caFile = {})
        : m_limits(limits),
          m_caFile(std::move(caFile))
    {
    }
    explicit HvCurlClient(std::string caFile) : HvCurlClient(HvCurlLimits{}, std::move(caFile)) {}
    HvCurlClient(const HvCurlClient&) = delete;
    HvCurlClient& operator=(const HvCurlClient&) = delete;

    // GET into `reply` (appended). An HTTP error status is no failure: the result is 0 and the
    // server's page is in `reply`. `abort` as in HvCurlRequest.
    int Get(const std::string& url, std::string& reply, std::string_view cookie = {}, std::function<bool()> abort = {});

    // GET appended to the file at `path` (created when missing, also for an empty reply); with
    // HvDownloadFile::New only a new file is made there, never through a symbolic link. A status
    // of 400 or above fails with 22 (CURLE_HTTP_RETURNED_ERROR) before any byte is written; a file
    // that cannot be written (or, for New, that is already there) fails with 23. Fewer than 30
    // bytes a second for 20 seconds ends it with 28 (CURLE_OPERATION_TIMEDOUT). `mayFollowRedirect`
    // as in HvCurlRequest.
    int Download(const std::string& url, const std::string& path, std::string_view cookie = {},
                 const HvCurlProgress& progress = {}, HvDownloadFile file = HvDownloadFile::Append,
                 const std::function<bool(std::string_view url)>& mayFollowRedirect = {});

    // POST of a one-part multipart form: field `fieldName` holding the file at `filePath` under
    // its last path element as file name. The reply is appended to `reply`, whatever the status.
    // No redirect is followed (the redirect reply is the reply); a missing file fails with 26.
    int Upload(const std::string& url, const std::string& filePath, const std::string& fieldName, std::string& reply,
               const HvCurlProgress& progress = {}, std::string_view cookie = {});

    // Any GET or POST, reply appended to `reply` whatever the status. A 301, 302 or 303 answer to a
    // POST continues as a GET, as browsers do; 307 and 308 repeat the POST. A POST carries a
    // Content-Type only when `headers` give one.
    int Send(const HvCurlRequest& request, std::string& reply);

private:
    HvCurlLimits m_limits;
    std::string m_caFile;
};

// Whether a cookie given for `from` may go along to the redirect target `to`: same host, and not
// from https down to http.
bool CookieMayFollowRedirect(std::string_view from, std::string_view to);
