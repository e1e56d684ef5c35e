#pragma once
// The document window's platform on Qt: the upload and download dialogs owned by the window, the
// image request (with the browser's cookies) over the project's libcurl client on a worker thread,
// the desktop clipboard, pauses in a local event loop, and the identity-card service. Windows of
// other programs cannot be found by class here, so no Word window is ever raised.
//
// GUI thread. Owned by its window; the boxes, clock, cookie mirror and card entry must outlive it.

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "office/hv_document_window_platform.h"

class HvCookieSynchronizer;
class IClock;
class IMessageBox;

// The identity-card service's entry in the program's code page.
using HvCardServiceEntry = std::function<std::optional<std::string>(const std::string&)>;

class HvQtDocumentWindowPlatform final : public IHvDocumentWindowPlatform {
public:
    HvQtDocumentWindowPlatform(QWidget* window, IMessageBox& boxes, IClock& clock, const HvCookieSynchronizer& cookies,
                               HvCardServiceEntry cardService);

    HvUploadOutcome Upload(const std::string& url, const std::string& filePath, const std::string& cookie) override;
    void Download(const std::string& url, const std::string& path) override;
    HvImageResponse FetchImage(const std::string& url, std::size_t cap) override;
    HvClipboardResult PutImageOnClipboard(const QImage& image) override;
    bool RaiseWindow(const std::string&, const std::string&) override { return false; }
    void Pause(int milliseconds) override;
    std::optional<std::string> HandleNativeServiceRequest(const std::string& request) override;

private:
    QPointer<QWidget> m_window;
    IMessageBox& m_boxes;
    IClock& m_clock;
    const HvCookieSynchronizer& m_cookies;
    HvCardServiceEntry m_cardService;
};
