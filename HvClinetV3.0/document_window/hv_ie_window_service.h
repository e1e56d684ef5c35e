#pragma once
// openUrlWithIE's service: opens a document window on an http or https URL, after the page's call
// has returned. The window belongs to the document window opened last and still open, else to the
// owner set here (the main window), and blocks it while open.
//
// GUI thread. Owned by the program's services; deletes the windows still open when it goes.

#include <vector>

#include <QObject>
#include <QPointer>

#include "bridge/services/hv_desktop_services.h"
#include "document_window/hv_web_browser_gui.h"

class HvIeWindowService final : public IHvIeWindowService {
public:
    explicit HvIeWindowService(HvDocumentWindowServices services);
    ~HvIeWindowService() override;
    HvIeWindowService(const HvIeWindowService&) = delete;
    HvIeWindowService& operator=(const HvIeWindowService&) = delete;

    void SetOwner(QWidget* owner) { m_owner = owner; }

    // `url` must be an http or https URL; anything else opens nothing.
    void OpenIeWindow(const std::string& title, const std::string& url) override;

    // The windows opened so far that are still open, oldest first.
    std::vector<HvWebBrowerGui*> OpenWindows() const;

private:
    HvDocumentWindowServices m_services;
    QPointer<QWidget> m_owner;
    std::vector<QPointer<HvWebBrowerGui>> m_windows;
    QObject m_context; // cancels pending openings when the service goes
};
