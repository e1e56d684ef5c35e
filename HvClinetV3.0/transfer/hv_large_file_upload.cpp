#include "transfer/hv_large_file_upload.h"

#include <QEventLoop>

#include <optional>
#include <thread>

#include "cookies/hv_cookie_synchronizer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_mp4_faststart.h"
#include "transfer/hv_upload_scratch_folder.h"
#include "transfer/upload_file_dlg.h"

namespace {

// The pause between the end of the dialog and the removal of the copy.
constexpr std::int64_t kSettleMs = 500;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Runs the rewrite on a thread of its own while the caller waits in an event loop, so that the
// client (its windows, its tray) goes on while a large file is copied.
Mp4FastStartResult RewriteWhileEventsRun(const std::string& path, const std::string& copy)
{
    QEventLoop loop;
    Mp4FastStartResult result = kMp4FastStartFailed;
    std::thread worker([&] {
        result = Mp4FastStart(path, copy);
        // Queued, so that it also ends the loop when the rewrite was done before the loop ran.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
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
                                     std::filesystem::path tempFolder)
    : m_boxes(boxes),
      m_clock(clock),
      m_cookies(cookies),
      m_tempFolder(std::move(tempFolder))
{
}

std::string HvLargeFileUpload::UploadLargeFile(const std::string& path, const std::string& uploadUrl,
                                               const std::string& keepAliveUrl)
{
    // Made before the dialog, so that it is removed only after the dialog and its worker are gone.
    std::optional<HvUploadScratchFolder> scratch;
    std::string sendPath = path;
    if (IsMp4Path(path)) {
        scratch.emplace(m_tempFolder);
        const std::string copy = scratch->path().empty() ? std::string() : scratch->CopyPathFor(path).string();
        const Mp4FastStartResult rewrite = copy.empty() ? kMp4FastStartFailed : RewriteWhileEventsRun(path, copy);
        if (rewrite == kMp4FastStartFailed) {
            m_boxes.Show(MessageBoxRequest{"错误的MP4文件！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
            return {};
        }
        if (rewrite == kMp4FastStartWritten)
            sendPath = copy;
    }

    const std::string cookie = m_cookies.GetCookieString(keepAliveUrl);
    CUploadFileDlg dialog(m_boxes, m_clock);
    // The request's reply and result do not matter: a keep-alive that fails is simply over.
    const int result =
        dialog.RunWithKeepAlive(uploadUrl, sendPath, [keepAliveUrl, cookie](const std::function<bool()>& stop) {
            HvCurlClient client;
            std::string ignored;
            client.Get(keepAliveUrl, ignored, cookie, stop);
        });
    m_clock.SleepMs(kSettleMs);
    return result == 1 ? dialog.Reply() : std::string();
}
