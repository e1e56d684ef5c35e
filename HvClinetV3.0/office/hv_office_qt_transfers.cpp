/*
 * Runs the Office objects' transfers with the program's windows. A dialog download uses one of two
 * progress windows, a quiet download runs the curl client on a worker thread, and an upload goes
 * through the upload window's cookie call.
 */
#include "office/hv_office_qt_transfers.h"

#include "cookies/hv_cookie_synchronizer.h"
#include "platform/worker_wait.h"
#include "transfer/hv_download_file_dlg.h"
#include "transfer/hv_curl_client.h"
#include "transfer/hv_upload_file_dlg.h"

void HvQtOfficeTransfers::DownloadWithDialog(Dialog dialog, const std::string& url, const std::string& path)
{
    // Both windows share the HvDownloadDialog base, so one setup and modal run serves either.
    const auto run = [&](HvDownloadDialog& window) {
        window.SetUrl(url);
        window.SetLocalPath(path);
        window.exec();
    };
    // Only the second window takes the clock.
    if (dialog == Dialog::Stages) {
        CDowloadFileDlg window(m_boxes, m_cookies);
        run(window);
    } else {
        CDowloadFileDlgV2 window(m_boxes, m_cookies, m_clock);
        run(window);
    }
}

int HvQtOfficeTransfers::DownloadQuietly(const std::string& url, const std::string& path, const std::string& cookie)
{
    // The page waits for the answer; the GUI thread keeps painting but takes no input meanwhile.
    int code = 0;
    // The lambda captures by reference, which holds because the call waits for the worker to
    // finish.
    RunOnWorkerAndWait([&] {
        HvCurlClient client;
        code = client.Download(url, path, cookie);
    });
    return code;
}

int HvQtOfficeTransfers::UploadWithCookie(const std::string& url, const std::string& path, const std::string& cookie)
{
    CUploadFileDlg window(m_boxes, m_clock);
    return window.RunWithCookie(url, path, cookie);
}

std::string HvMirroredOfficeCookies::GetCookieString(const std::string& url)
{
    return m_cookies.GetCookieString(url);
}

std::string HvMirroredOfficeCookies::GetCookieValue(const std::string& url, const std::string& name)
{
    return m_cookies.GetCookieValue(url, name);
}
