/*
 * Provides the document window's platform through Qt and the project's services. Uploads and
 * downloads run their dialogs modally on the window. Image requests run the libcurl client on a
 * worker thread with the browser's cookies, and the GUI thread takes the result afterwards. Word's
 * window is found among the listed desktop windows, pauses run a local event loop, and the card
 * request goes to the entry given at construction.
 */
#include "document_window/hv_document_window_qt_platform.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include "cookies/hv_cookie_synchronizer.h"
#include "platform/desktop_windows.h"
#include "platform/worker_wait.h"
#include "transfer/hv_download_file_dlg.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_upload_file_dlg.h"

HvQtDocumentWindowPlatform::HvQtDocumentWindowPlatform(QWidget* window, IMessageBox& boxes, IClock& clock,
                                                       const HvCookieSynchronizer& cookies, IDesktopWindows& windows,
                                                       HvCardServiceEntry cardService)
    : m_window(window),
      m_boxes(boxes),
      m_clock(clock),
      m_cookies(cookies),
      m_windows(windows),
      m_cardService(std::move(cardService))
{
}

HvUploadOutcome HvQtDocumentWindowPlatform::Upload(const std::string& url, const std::string& filePath,
                                                   const std::string& cookie)
{
    CUploadFileDlg dialog(m_boxes, m_clock, m_window);
    const int result = dialog.RunWithCookie(url, filePath, cookie);
    // The dialog's reply is taken whatever the result was.
    return HvUploadOutcome{result, dialog.Reply()};
}

void HvQtDocumentWindowPlatform::Download(const std::string& url, const std::string& path)
{
    CDowloadFileDlgV2 dialog(m_boxes, m_cookies, m_clock, m_window);
    dialog.SetUrl(url);
    dialog.SetLocalPath(path);
    dialog.exec();
}

HvImageResponse HvQtDocumentWindowPlatform::FetchImage(const std::string& url, std::size_t cap)
{
    HvImageResponse response;
    std::string body;
    long status = 0;
    int code = 0;
    // The worker writes into these locals by reference, and they are read only after this call
    // returns.
    RunOnWorkerAndWait([&] {
        HvCurlClient client;
        HvCurlRequest request;
        request.url = url;
        request.cookie = m_cookies.GetCookieString(url);
        request.status = &status;
        // Stop reading once the body has outgrown the cap.
        request.abort = [&body, cap] { return body.size() > cap; };
        code = client.Send(request, body);
    });
    response.overCap = body.size() > cap;
    // Stopping at the cap makes a nonzero code expected, so an over-cap body is not a failure. For
    // example, a 3 MiB body under the 2 MiB cap gives overCap true, failed false, and an empty
    // body.
    response.failed = code != 0 && !response.overCap;
    response.status = status;
    if (!response.overCap)
        response.body = std::move(body);
    return response;
}

HvClipboardResult HvQtDocumentWindowPlatform::PutImageOnClipboard(const QImage& image)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return HvClipboardResult::NotOpened;
    clipboard->setImage(image);
    // Only Set or NotOpened comes back from here.
    return HvClipboardResult::Set;
}

bool HvQtDocumentWindowPlatform::RaiseWindow(const std::string& windowClass, const std::string& title)
{
    // Only the first window whose class and title both match exactly is raised and focused.
    for (const DesktopWindow& window : m_windows.Windows()) {
        if (window.className != windowClass || window.title != title)
            continue;
        m_windows.BringToTop(window.id);
        m_windows.SetForeground(window.id);
        return true;
    }
    return false;
}

void HvQtDocumentWindowPlatform::Pause(int milliseconds)
{
    // Zero or negative times return at once, without entering the loop.
    if (milliseconds <= 0)
        return;
    QEventLoop untilDue;
    QTimer::singleShot(milliseconds, &untilDue, &QEventLoop::quit);
    // Painting and timers go on during the wait, but keyboard and mouse input is held back.
    untilDue.exec(QEventLoop::ExcludeUserInputEvents);
}

std::optional<std::string> HvQtDocumentWindowPlatform::HandleNativeServiceRequest(const std::string& request)
{
    // Without a card entry, every request answers nothing.
    return m_cardService ? m_cardService(request) : std::nullopt;
}
