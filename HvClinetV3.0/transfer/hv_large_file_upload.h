#pragma once
// The large-file upload command: sends one local file to an upload URL with the upload dialog while
// keep-alive requests hold the platform session open, and hands back the server's reply. An MP4 file
// is first rewritten with its index in front, into a private folder of this upload that goes again
// whichever way the upload ends.
//
// GUI thread (the bridge call's); a call waits in an event loop while an MP4 is rewritten on a
// thread of its own, then in the upload window until the upload has ended. Owned by whoever builds
// the bridge's services; the boxes, the clock, the cookie mirror and the window are borrowed and
// must outlive it.

#include <filesystem>
#include <string>
#include <string_view>

class HvCookieSynchronizer;
class IClock;
class IHvUploadWindow;
class IMessageBox;

// Whether a file goes out as an MP4 rewrite: the extension of its last path element (from the
// last dot, the dot included) is ".mp4" in any letter case.
bool IsMp4Path(std::string_view path);

class HvLargeFileUpload {
public:
    // The private folders of the uploads are made under `tempFolder`.
    HvLargeFileUpload(IMessageBox& boxes, IClock& clock, const HvCookieSynchronizer& cookies, IHvUploadWindow& window,
                      std::filesystem::path tempFolder);

    // Uploads the file at `path` (UTF-8). `uploadUrl` is used as the page gave it, so a relative
    // one fails the window's URL check. `keepAliveUrl` is already resolved against the calling
    // frame: every 300 seconds of the upload it is requested with the cookies it receives, and a
    // keep-alive that fails or stalls is left to its time limit without holding the upload up.
    // Returns the reply after a successful upload; empty when the MP4 rewrite refused the file
    // ("错误的MP4文件！", nothing is sent) or the upload failed (the window has told the user).
    std::string UploadLargeFile(const std::string& path, const std::string& uploadUrl, const std::string& keepAliveUrl);

private:
    IMessageBox& m_boxes;
    IClock& m_clock;
    const HvCookieSynchronizer& m_cookies;
    IHvUploadWindow& m_window;
    std::filesystem::path m_tempFolder;
};
