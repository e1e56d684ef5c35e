#pragma once
// What the Office application objects use around them: the automation servers by ProgID, the
// boxes, the desktop's windows, the transfers, the browser's cookies, the debug output, the clock,
// the cache folder for temporary documents and the caption of framework boxes. Every service is
// borrowed from whoever builds the client and outlives the objects.

#include <string>

class IClock;
class IDebugOutput;
class IDesktopWindows;
class IMessageBox;
class ProgIdRegistry;

// The transfers of server documents. Modal windows, run on the calling (GUI) thread.
class IHvOfficeTransfers {
public:
    enum class Dialog {
        Stages, // the download window that shows the stages of the transfer (CDowloadFileDlg)
        Counts, // the one that shows the counts and the error code of a failure (CDowloadFileDlgV2)
    };
    virtual ~IHvOfficeTransfers() = default;
    // Downloads with a progress window that reports its own failures; the file at `path` tells the
    // result.
    virtual void DownloadWithDialog(Dialog dialog, const std::string& url, const std::string& path) = 0;
    // Downloads without a window, sending `cookie`; the transfer's CURLcode (0 = arrived). The
    // caller waits, taking no user input meanwhile.
    virtual int DownloadQuietly(const std::string& url, const std::string& path, const std::string& cookie) = 0;
    // Posts the file with a progress window that reports its own failures; 1 when it arrived.
    virtual int UploadWithCookie(const std::string& url, const std::string& path, const std::string& cookie) = 0;
};

// The browser's cookies of a URL.
class IHvOfficeCookies {
public:
    virtual ~IHvOfficeCookies() = default;
    // The cookie text (names, values and paths joined by ";"), empty when there is none.
    virtual std::string GetCookieString(const std::string& url) = 0;
    // The value of the cookie `name` the URL receives, empty when there is none.
    virtual std::string GetCookieValue(const std::string& url, const std::string& name) = 0;
};

struct HvOfficeEnvironment {
    const ProgIdRegistry& servers;
    IMessageBox& boxes;
    IDesktopWindows& windows;
    IHvOfficeTransfers& transfers;
    IHvOfficeCookies& cookies;
    IDebugOutput& debug;
    IClock& clock;
    std::string cacheFolder;
    std::string frameworkCaption; // the application's name
};
