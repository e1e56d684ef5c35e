#include "transfer/hv_large_file_upload.h"

#include <optional>

#include "cookies/hv_cookie_synchronizer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/worker_wait.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_mp4_faststart.h"
#include "transfer/hv_upload_scratch_folder.h"
#include "transfer/hv_upload_window.h"

namespace {

// The pause between the end of the window and the removal of the copy.
constexpr std::int64_t kSettleMs = 500;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsMp4Path(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = name.substr(dot);
    constexpr std::string_view kMp4 = ".mp4";
    if (extension.size() != kMp4.size())
        return false;
    for (std::size_t i = 0; i < kMp4.size(); ++i) {
        if (LowerAscii(extension[i]) != kMp4[i])
            return false;
    }
    return true;
}

HvLargeFileUpload::HvLargeFileUpload(IMessageBox& boxes, IClock& clock, const HvCookieSynchronizer& cookies,
                                     IHvUploadWindow& window, std::filesystem::path tempFolder)
    : m_boxes(boxes),
      m_clock(clock),
      m_cookies(cookies),
      m_window(window),
      m_tempFolder(std::move(tempFolder))
{
}

std::string HvLargeFileUpload::UploadLargeFile(const std::string& path, const std::string& uploadUrl,
                                               const std::string& keepAliveUrl)
{
    // Made before the window, so that it is removed only after the window and its worker are gone.
    std::optional<HvUploadScratchFolder> scratch;
    std::string sendPath = path;
    if (IsMp4Path(path)) {
        scratch.emplace(m_tempFolder);
        const std::string copy = scratch->path().empty() ? std::string() : scratch->CopyPathFor(path).string();
        Mp4FastStartResult rewrite = kMp4FastStartFailed;
        // On a thread of its own, so that the client (its windows, its tray) goes on while a large
        // file is copied.
        if (!copy.empty())
            RunOnWorkerAndWait([&] { rewrite = Mp4FastStart(path, copy); }, HvWaitInput::Accept);
        if (rewrite == kMp4FastStartFailed) {
            m_boxes.Show(MessageBoxRequest{"错误的MP4文件！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
            return {};
        }
        if (rewrite == kMp4FastStartWritten)
            sendPath = copy;
    }

    const std::string cookie = m_cookies.GetCookieString(keepAliveUrl);
    // The request's reply and result do not matter: a keep-alive that fails is simply over.
    const std::optional<std::string> reply =
        m_window.Upload(uploadUrl, sendPath, [keepAliveUrl, cookie](const std::function<bool()>& stop) {
            HvCurlClient client;
            std::string ignored;
            client.Get(keepAliveUrl, ignored, cookie, stop);
        });
    m_clock.SleepMs(kSettleMs);
    return reply.value_or(std::string());
}
