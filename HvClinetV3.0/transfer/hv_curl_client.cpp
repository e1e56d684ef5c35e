/*
 * Runs HTTP and HTTPS GETs, POSTs, file downloads and multipart uploads with libcurl, one easy
 * handle per call. Each call fills a Transfer that the header, body and progress callbacks share
 * through libcurl's user pointers. A callback stops the transfer by returning a failure value and
 * notes why in the Transfer; Outcome turns that note into the returned code. Redirects are
 * followed by PerformFollowing rather than libcurl, so each hop rechecks CookieMayFollowRedirect
 * and picks the header list with or without credentials.
 */
#include "transfer/hv_curl_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr long kConnectTimeoutSeconds = 15;
// Together with SetLowSpeedLimit, libcurl ends a transfer that stays below 30 bytes per second for
// the whole low-speed time.
constexpr long kLowSpeedBytesPerSecond = 30;
// PerformFollowing follows at most this many redirects; a 21st redirect answer fails with
// CURLE_TOO_MANY_REDIRECTS.
constexpr int kMaxRedirects = 20;
constexpr long kDownloadBufferBytes = 100 * 1024;
// CookieToSend sends a cookie string shorter than this as no cookie at all.
constexpr std::size_t kMinCookieLength = 6;

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using Slist = std::unique_ptr<curl_slist, SlistFree>;

void Append(Slist& list, const std::string& line)
{
    // Returns the list's head, or null (the list unchanged) when out of memory.
    if (curl_slist* head = curl_slist_append(list.get(), line.c_str())) {
        (void)list.release();
        // The old head is released, not freed, before taking the returned head: it is the same
        // list, now longer, and freeing it would free the new line too.
        list.reset(head);
    }
}

EasyHandle NewHandle()
{
    // libcurl's global set-up is not safe to run on two threads at once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // A handle that cannot be made is null, which every caller turns into CURLE_FAILED_INIT.
    return EasyHandle(curl_easy_init());
}

// Appends to a file that is opened at the first byte and kept open for the transfer.
class FileSink {
public:
    // The file is not opened here, so a download that fails before any body byte (an error status
    // with FAILONERROR) creates no file.
    FileSink(const std::string& path, HvDownloadFile mode) : m_path(path), m_mode(mode) {}
    ~FileSink()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool Write(const char* data, std::size_t length)
    {
        if (m_fd < 0 && !Open())
            return false;
        // Keeps writing after partial writes and retries after EINTR. A zero or failed write
        // returns false, which makes WriteBody return 0 and libcurl end with a write error.
        while (length > 0) {
            const ssize_t written = ::write(m_fd, data, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            length -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Closes the file, creating it when no byte came (an empty document is still a document).
    bool Finish()
    {
        if (m_fd < 0 && !Open())
            return false;
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    bool Open()
    {
        // In New mode O_EXCL refuses a file that already exists and O_NOFOLLOW refuses a symbolic
        // link at the path. Otherwise the file is created if missing and bytes are appended to
        // what it holds. The 0666 permissions are narrowed by the umask.
        const int flags = m_mode == HvDownloadFile::New ? O_EXCL | O_NOFOLLOW : O_APPEND;
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
        return m_fd >= 0;
    }

    std::string m_path;
    HvDownloadFile m_mode;
    int m_fd = -1;
};

// What the callbacks of one operation work on.
struct Transfer {
    CURL* handle = nullptr;
    std::string* reply = nullptr; // the reply goes to memory, or
    FileSink* file = nullptr;     // into a file
    const HvCurlProgress* progress = nullptr;
    bool upload = false;
    const std::function<bool()>* abort = nullptr;
    // Set only for Send; Get and Download replies to memory count against kMaxReplyBytes alone.
    HvReplyBudget* budget = nullptr;   // shared with other replies kept in memory, when set
    std::chrono::seconds replyTime{0}; // uploads: how long the reply may take after the file's last byte

    bool redirectAnswer = false; // the response being received announced a Location
    std::size_t kept = 0;        // bytes appended to `reply`
    bool tooBig = false;         // the reply passed kMaxReplyBytes or the budget
    bool timedOut = false;       // the reply took longer than `replyTime`
    // Set by the first progress call that sees the whole file sent; the reply time counts from
    // here.
    std::optional<std::chrono::steady_clock::time_point> sentAll;

    long Status() const
    {
        // Stays 0 until a response line has arrived.
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    // The reply of a redirect that is followed: neither its body nor its size concerns the caller.
    bool InRedirect() const
    {
        // Uploads never follow redirects, so a 3xx reply is their reply. A 3xx without a Location
        // is not followed either, and its body is kept.
        if (upload || !redirectAnswer)
            return false;
        const long status = Status();
        return status >= 300 && status < 400;
    }
    // Uploads: true once the reply has taken longer than `replyTime` after the file's last byte.
    bool ReplyOverdue(curl_off_t sendTotal, curl_off_t sent)
    {
        // A zero reply time means no limit. Example: with 30 s and the last byte sent at 100 s,
        // the first progress call after 130 s finds the reply overdue.
        if (replyTime.count() <= 0 || sendTotal <= 0 || sent < sendTotal)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (!sentAll)
            sentAll = now;
        return now - *sentAll > replyTime;
    }
    // The result of an operation, told by what the callbacks stopped it for.
    CURLcode Outcome(CURLcode result) const
    {
        // Only failures are renamed. A 0 from WriteBody shows as a write error and a stop from
        // OnProgress as aborted by callback; tooBig wins over timedOut.
        if (result == CURLE_OK)
            return result;
        if (tooBig)
            return CURLE_FILESIZE_EXCEEDED;
        return timedOut ? CURLE_OPERATION_TIMEDOUT : result;
    }
};

// No exception may pass through libcurl's C frames: each callback catches everything and fails the
// transfer instead.

// Notes, per response, whether it carries a Location (libcurl tells the redirect URL only at the end).
std::size_t OnHeader(char* line, std::size_t size, std::size_t count, void* user) noexcept
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::string_view header(line, length);
    // Each status line starts a new response, interim ones included, so the flag describes only
    // the latest one. "Location:" needs at least one more character to count.
    if (header.starts_with("HTTP/"))
        transfer->redirectAnswer = false;
    else if (length > 9 && strncasecmp(line, "Location:", 9) == 0)
        transfer->redirectAnswer = true;
    // Returning the full length lets libcurl go on; anything else fails the transfer.
    return length;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) noexcept
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // A followed redirect's body is counted as taken but dropped, so it neither fails the transfer
    // nor reaches the reply or the file.
    if (transfer->InRedirect())
        return length;
    // Without a reply string the Transfer was made for a file.
    if (!transfer->reply)
        return transfer->file->Write(data, length) ? length : 0;
    // Written as a subtraction so that kept plus length cannot overflow. The budget is charged
    // before the append and given back when the append throws.
    if (length > kMaxReplyBytes - transfer->kept || (transfer->budget && !transfer->budget->Take(length))) {
        transfer->tooBig = true;
        return 0;
    }
    try {
        transfer->reply->append(data, length);
    } catch (...) {
        if (transfer->budget)
            transfer->budget->Give(length);
        return 0;
    }
    transfer->kept += length;
    return length;
}

int OnProgress(void* user, curl_off_t receiveTotal, curl_off_t received, curl_off_t sendTotal, curl_off_t sent) noexcept
{
    auto* transfer = static_cast<Transfer*>(user);
    try {
        // abort points to a std::function that may be empty, so both the pointer and the function
        // are checked. Any nonzero return here ends the transfer.
        if (transfer->abort && *transfer->abort && (*transfer->abort)())
            return 1;
        if (transfer->upload && transfer->ReplyOverdue(sendTotal, sent)) {
            transfer->timedOut = true;
            return 1;
        }
        if (!transfer->progress || !*transfer->progress)
            return 0;
        // An upload reports the bytes sent; a nonzero answer from the caller's callback stops it.
        if (transfer->upload)
            return (*transfer->progress)(static_cast<double>(sendTotal), static_cast<double>(sent)) != 0;
        // While a followed redirect or, for a file, an error response (status 400 or more)
        // arrives, nothing is reported, so the caller sees only the body that reaches the file.
        if (transfer->InRedirect() || (transfer->file && transfer->Status() >= 400))
            return 0;
        return (*transfer->progress)(static_cast<double>(receiveTotal), static_cast<double>(received)) != 0;
    } catch (...) {
        return 1;
    }
}

void SetLowSpeedLimit(CURL* handle, std::chrono::seconds time)
{
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(time.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
}

void SetCommonOptions(CURL* handle, Transfer& transfer, const std::string& caFile)
{
    if (!caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    // Each hop is set through CURLOPT_URL, so this limit also applies to redirect targets.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run on
    // threads other than the main one.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // PerformFollowing follows redirects itself, so libcurl only reports the next URL.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    // Turns the progress callback on. It carries the abort check and the upload reply timer even
    // when the caller wants no progress.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

std::string CookieToSend(std::string_view cookie)
{
    // Example: "id=1" has 4 characters and is not sent; "id=123" is.
    return cookie.size() >= kMinCookieLength ? std::string(cookie) : std::string();
}

// A space goes out as a browser sends it, "%20": libcurl refuses a URL that holds one.
std::string WireUrl(std::string_view url)
{
    // Only spaces change: "a b/c d" becomes "a%20b/c%20d".
    std::string out;
    for (const char c : url)
        out += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
    return out;
}

bool HeaderNamed(const std::string& line, const char* name)
{
    // Compares the text before the first colon; a line without a colon is compared whole.
    return strcasecmp(line.substr(0, line.find(':')).c_str(), name) == 0;
}

bool IsCredentialHeader(const std::string& line)
{
    return HeaderNamed(line, "Cookie") || HeaderNamed(line, "Authorization");
}

// Runs the request and follows redirects itself, so that the cookie and the credential headers
// go only where CookieMayFollowRedirect allows. With a deadline, the redirects together end there.
CURLcode PerformFollowing(CURL* handle, const std::string& url, const std::string& cookie, curl_slist* headers,
                          curl_slist* headersWithoutCredentials, bool post,
                          const std::function<bool(std::string_view)>& mayFollow = {},
                          std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
{
    // Credentials are always judged against the first URL, not the previous hop. A chain from a to
    // another host and back to a sends them again on the last hop, and a first URL libcurl cannot
    // parse gets none even on the first request.
    const std::string start = WireUrl(url);
    std::string target = start;
    for (int redirects = 0;; ++redirects) {
        if (deadline) {
            using namespace std::chrono;
            // Each hop's timeout is the time left to the deadline, so the whole chain ends there;
            // when none is left the hop is not sent.
            const auto left = duration_cast<milliseconds>(*deadline - steady_clock::now()).count();
            if (left <= 0)
                return CURLE_OPERATION_TIMEDOUT;
            curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        }
        const bool credentials = CookieMayFollowRedirect(start, target);
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        // A null pointer clears a cookie set for the previous hop.
        curl_easy_setopt(handle, CURLOPT_COOKIE, credentials && !cookie.empty() ? cookie.c_str() : nullptr);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, credentials ? headers : headersWithoutCredentials);
        const CURLcode result = curl_easy_perform(handle);
        if (result != CURLE_OK)
            return result;
        long status = 0;
        char* next = nullptr;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next);
        // A 3xx without a Location, or a Location on any other status, ends the chain as success,
        // and the caller sees that response.
        if (next == nullptr || status < 300 || status >= 400)
            return CURLE_OK;
        if (redirects == kMaxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        // The caller may refuse a target before any request goes to it.
        if (mayFollow && !mayFollow(next))
            return CURLE_ABORTED_BY_CALLBACK;
        // After 301, 302 or 303 a POST goes on as a GET without its body; after 307 or 308 the
        // POST and its body are sent again.
        if (post && status <= 303) {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            post = false;
        }
        // The redirect URL belongs to the handle and is replaced by the next perform, so it is
        // copied here first.
        target = next;
    }
}

std::string FileNameOf(const std::string& path)
{
    // "/tmp/a/b.pdf" gives "b.pdf"; a path without a slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct UrlOrigin {
    std::string scheme;
    std::string host;
};

bool ParseOrigin(std::string_view url, UrlOrigin& origin)
{
    std::unique_ptr<CURLU, UrlCleanup> parts(curl_url());
    // A URL libcurl's parser refuses fails here, and CookieMayFollowRedirect then refuses the
    // credentials.
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    char* host = nullptr;
    const bool ok = curl_url_get(parts.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                    curl_url_get(parts.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        origin.scheme = scheme;
        origin.host = host;
    }
    // curl_free accepts null, so both are freed whether or not the gets succeeded.
    curl_free(scheme);
    curl_free(host);
    return ok;
}

} // namespace

bool CookieMayFollowRedirect(std::string_view from, std::string_view to)
{
    UrlOrigin a, b;
    if (!ParseOrigin(from, a) || !ParseOrigin(to, b))
        return false;
    // Hosts are compared ignoring case, and ports are not compared at all.
    if (strcasecmp(a.host.c_str(), b.host.c_str()) != 0)
        return false;
    // HTTPS to HTTP is refused; HTTP to HTTPS on the same host is allowed.
    return !(strcasecmp(a.scheme.c_str(), "https") == 0 && strcasecmp(b.scheme.c_str(), "https") != 0);
}

int HvCurlClient::Get(const std::string& url, std::string& reply, std::string_view cookie, std::function<bool()> abort)
{
    // A GET with no headers and no body; only the cookie and the abort check are added.
    HvCurlRequest request{"GET", url, {}, {}, CookieToSend(cookie)};
    request.abort = std::move(abort);
    return Send(request, reply);
}

int HvCurlClient::Download(const std::string& url, const std::string& path, std::string_view cookie,
                           const HvCurlProgress& progress, HvDownloadFile mode,
                           const std::function<bool(std::string_view url)>& mayFollowRedirect)
{
    // A download has no overall deadline: only the low-speed limit or the caller's progress answer
    // ends one that stalls.
    EasyHandle handle = NewHandle();
    if (!handle)
        return CURLE_FAILED_INIT;
    FileSink file(path, mode);
    Transfer transfer{handle.get(), nullptr, &file, &progress};
    SetCommonOptions(handle.get(), transfer, m_caFile);
    // An error status fails the transfer before its body is written.
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    // The curl tool's receive buffer: a third of the write calls of libcurl's default, which
    // keeps a large download as fast as the tool's.
    curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
    SetLowSpeedLimit(handle.get(), m_limits.lowSpeedTime);
    // No header lists are passed, so only the cookie is subject to the redirect rule.
    CURLcode result =
        PerformFollowing(handle.get(), url, CookieToSend(cookie), nullptr, nullptr, false, mayFollowRedirect);
    // The file is created or closed only after success. After a failure the destructor closes it,
    // and whatever was written so far stays on disk.
    if (result == CURLE_OK && !file.Finish())
        result = CURLE_WRITE_ERROR;
    return result;
}

int HvCurlClient::Upload(const std::string& url, const std::string& filePath, const std::string& fieldName,
                         std::string& reply, const HvCurlProgress& progress, std::string_view cookie)
{
    EasyHandle handle = NewHandle();
    if (!handle)
        return CURLE_FAILED_INIT;
    std::unique_ptr<curl_mime, MimeFree> form(curl_mime_init(handle.get()));
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, fieldName.c_str());
    // libcurl streams the file from its path while sending.
    if (const CURLcode result = curl_mime_filedata(part, filePath.c_str()); result != CURLE_OK)
        return result;
    // The server is told only the last path component as the file's name.
    curl_mime_filename(part, FileNameOf(filePath).c_str());

    // The reply goes to memory and is capped by kMaxReplyBytes; the redirect rules do not apply
    // since the upload is performed once.
    Transfer transfer{handle.get(), &reply, nullptr, &progress, true};
    transfer.replyTime = m_limits.uploadReplyTime;
    SetCommonOptions(handle.get(), transfer, m_caFile);
    SetLowSpeedLimit(handle.get(), m_limits.uploadLowSpeedTime);
    curl_easy_setopt(handle.get(), CURLOPT_MIMEPOST, form.get());
    const std::string wireUrl = WireUrl(url);
    curl_easy_setopt(handle.get(), CURLOPT_URL, wireUrl.c_str());
    const std::string sentCookie = CookieToSend(cookie);
    if (!sentCookie.empty())
        curl_easy_setopt(handle.get(), CURLOPT_COOKIE, sentCookie.c_str());
    // An upload has no overall deadline; the low-speed limit and the reply time end one that
    // stalls.
    return transfer.Outcome(curl_easy_perform(handle.get()));
}

int HvCurlClient::Send(const HvCurlRequest& request, std::string& reply)
{
    EasyHandle handle = NewHandle();
    if (!handle)
        return CURLE_FAILED_INIT;
    // The deadline is taken before set-up and covers every redirect hop together.
    const auto deadline = std::chrono::steady_clock::now() + m_limits.requestTime;
    Transfer transfer{handle.get(), &reply};
    transfer.abort = &request.abort;
    transfer.budget = request.budget;
    SetCommonOptions(handle.get(), transfer, m_caFile);
    SetLowSpeedLimit(handle.get(), m_limits.lowSpeedTime);
    if (!request.userAgent.empty())
        curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, request.userAgent.c_str());
    // Two header lists let a hop to another origin drop the Cookie and Authorization lines while
    // keeping the others.
    Slist headers, headersWithoutCredentials;
    for (const std::string& line : request.headers) {
        Append(headers, line);
        if (!IsCredentialHeader(line))
            Append(headersWithoutCredentials, line);
    }
    // Only the exact text "POST" sets a body. Any other method goes out as a plain GET.
    const bool post = request.method == "POST";
    if (post) {
        // The size is given explicitly so that a body holding zero bytes is sent in full; the body
        // is not copied and lives in the request until the call returns.
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, request.body.data());
        // libcurl would add a form type of its own; only the caller's goes out.
        const auto named = [](const std::string& line) { return HeaderNamed(line, "Content-Type"); };
        if (std::none_of(request.headers.begin(), request.headers.end(), named)) {
            // A header name with nothing after the colon makes libcurl leave out its own
            // Content-Type.
            Append(headers, "Content-Type:");
            Append(headersWithoutCredentials, "Content-Type:");
        }
    }
    const CURLcode result =
        PerformFollowing(handle.get(), request.url, request.cookie, headers.get(), headersWithoutCredentials.get(),
                         post, request.mayFollowRedirect, deadline);
    // This is the status of the last hop, and it is written even after a failure; it is 0 when no
    // response came.
    if (request.status)
        *request.status = transfer.Status();
    return transfer.Outcome(result);
}
