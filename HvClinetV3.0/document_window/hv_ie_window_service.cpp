/*
 * Opens document windows for openUrlWithIE. The URL is checked now, and the window is made on a
 * zero-delay timer tied to m_context. m_windows holds guarded pointers, so windows the user closed
 * show up as null and are dropped before the owner is chosen.
 */
#include "document_window/hv_ie_window_service.h"

#include <QTimer>

HvIeWindowService::HvIeWindowService(HvDocumentWindowServices services) : m_services(std::move(services)) {}

HvIeWindowService::~HvIeWindowService()
{
    // Deletes the windows still open; closed ones show as null here.
    for (const QPointer<HvWebBrowerGui>& window : m_windows)
        delete window.data();
}

void HvIeWindowService::OpenIeWindow(const std::string& title, const std::string& url)
{
    // StrictMode rejects malformed URLs instead of repairing them.
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The page's call returns before the window appears.
    QTimer::singleShot(0, &m_context, [this, title = QString::fromStdString(title), target] {
        // The owner is the document window opened last and still open, else the main window.
        std::erase_if(m_windows, [](const QPointer<HvWebBrowerGui>& w) { return w.isNull(); });
        // With no window left open, m_owner is used, which may itself be null.
        QWidget* owner = m_windows.empty() ? m_owner.data() : m_windows.back().data();
        auto* window = new HvWebBrowerGui(m_services, title, target, owner);
        m_windows.emplace_back(window);
        // The window is recorded before Start, so it counts in OpenWindows and as owner from then
        // on.
        window->Start();
    });
}

std::vector<HvWebBrowerGui*> HvIeWindowService::OpenWindows() const
{
    std::vector<HvWebBrowerGui*> open;
    for (const QPointer<HvWebBrowerGui>& window : m_windows)
        if (window)
            open.push_back(window.data());
    return open;
}
