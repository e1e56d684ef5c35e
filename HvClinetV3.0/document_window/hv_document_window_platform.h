#pragma once
// What the document window's page methods need of the window that runs them and of the platform.
// The Qt side implements both (hv_web_browser_gui.h, hv_document_window_qt_platform.h); tests use
// doubles. GUI thread only: every call may wait in a nested event loop (dialogs, transfers, pauses).

#include <cstddef>
#include <optional>
#include <string>

class QImage;
class QWidget;

// The window as its methods see it.
class IHvDocumentWindowHost {
public:
    virtual ~IHvDocumentWindowHost() = default;
    // The URL of the document the window shows now (UTF-8).
    virtual std::string DocumentUrl() const = 0;
    // Shows the document control at (x, y), `width` x `height` pixels of the client area, above the page.
    virtual void ShowControlAt(int x, int y, int width, int height) = 0;
    // The window the methods' boxes belong to; null for none.
    virtual QWidget* BoxOwner() = 0;
};

// The upload dialog's outcome: 1 when uploaded, with the server's reply; 0 after a shown failure.
struct HvUploadOutcome {
    int result = 0;
    std::string reply;
};

// What an image request brought back.
struct HvImageResponse {
    bool failed = false;  // no answer: connection, request or transfer failure
    long status = 0;      // the HTTP status of the answer
    std::string body;     // at most the cap's bytes
    bool overCap = false; // the body was longer than the cap; `body` is then not the whole picture
};

enum class HvClipboardResult { Set, NotOpened, SetFailed };

class IHvDocumentWindowPlatform {
public:
    virtual ~IHvDocumentWindowPlatform() = default;
    // Runs the upload dialog modally; `cookie` goes along when not empty.
    virtual HvUploadOutcome Upload(const std::string& url, const std::string& filePath, const std::string& cookie) = 0;
    // Runs the download dialog (with the browser's cookies) modally into `path`.
    virtual void Download(const std::string& url, const std::string& path) = 0;
    // A GET of `url` (http or https) reading at most `cap` bytes of the body.
    virtual HvImageResponse FetchImage(const std::string& url, std::size_t cap) = 0;
    virtual HvClipboardResult PutImageOnClipboard(const QImage& image) = 0;
    // Raises the top-level window of class `windowClass` titled exactly `title`; false when there is none.
    virtual bool RaiseWindow(const std::string& windowClass, const std::string& title) = 0;
    // Waits `milliseconds` (>= 0) while the program goes on painting; takes no user input meanwhile.
    virtual void Pause(int milliseconds) = 0;
    // The identity-card service's entry in the program's code page.
    virtual std::optional<std::string> HandleNativeServiceRequest(const std::string& request) = 0;
};
