#pragma once
// The document window's platform on Qt: the upload and download dialogs owned by the window, the
// image request (with the browser's cookies) over the project's libcurl client on a worker thread,
// the desktop clipboard, pauses in a local event loop, the identity-card service, and the windows
// that automation servers publish on the desktop-windows board (a Word window is raised there).
//
// GUI thread. Owned by its window; the boxes, clock, cookie mirror, windows and card entry must
// outlive it.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "document_window/hv_document_window_platform.h"

class HvCookieSynchronizer;
class IClock;
class IDesktopWindows;
class IMessageBox;

// The identity-card service's entry in the program's code page.
using HvCardServiceEntry = std::function<std::optional<std::string>(const std::string&)>;

class HvQtDocumentWindowPlatform final : public IHvDocumentWindowPlatform {
public:
    HvQtDocumentWindowPlatform(QWidget* window, IMessageBox& boxes, IClock& clock, const HvCookieSynchronizer& cookies,
                               IDesktopWindows& windows, HvCardServiceEntry cardService);

    HvUploadOutcome Upload(const std::string& url, const std::string& filePath, const std::string& cookie) override;
    void Download(const std::string& url, const std::string& path) override;
    HvImageResponse FetchImage(const std::string& url, std::size_t cap) override;
    HvClipboardResult PutImageOnClipboard(const QImage& image) override;
    bool RaiseWindow(const std::string& windowClass, const std::string& title) override;
    void Pause(int milliseconds) override;
    std::optional<std::string> HandleNativeServiceRequest(const std::string& request) override;

private:
    QPointer<QWidget> m_window;
    IMessageBox& m_boxes;
    IClock& m_clock;
    const HvCookieSynchronizer& m_cookies;
    IDesktopWindows& m_windows;
    HvCardServiceEntry m_cardService;
};
