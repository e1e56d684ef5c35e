#pragma once
// The one place where the client is put together: the key-value store, the services behind the
// page's functions, the bridge that routes the pages' calls to them, the browser client and the main
// window, built in this order and owned in declaration order, so that they end in the reverse one
// (the main window and its pages first, the store last). The program, the tests and the benchmarks
// all build the client here, each with its own doubles in HvClientParts.
//
// A service of the bridge is added once: in HvProgramServices, which hands it to the bridge.
//
// GUI thread. Made once the browser profile exists and ended before it goes (the profile belongs
// to the browser application object); the owner keeps everything HvClientParts lends.

#include <QPointer>
#include <QWebEnginePage>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/hv_bridge.h"
#include "bridge/hv_browser_message_sink.h"
#include "bridge/hv_main_window.h"
#include "browser/hv_cef_client_view.h"
#include "platform/program_location.h"
#include "services/hv_local_store.h"
#include "shell/hv_client_parts.h"
#include "shell/hv_program_services.h"

class HvCefClientApp;
class QWebEngineProfile;

class HvClientAssembly final : private IHvMainWindow, private IHvBrowserMessageSink {
public:
    HvClientAssembly(HvCefClientApp& browserApp, QWebEngineProfile& profile, HvClientParts parts);
    ~HvClientAssembly() override;
    HvClientAssembly(const HvClientAssembly&) = delete;
    HvClientAssembly& operator=(const HvClientAssembly&) = delete;

    HvLocalStore& Store() { return m_store; }
    HvProgramServices& Services() { return m_services; }
    HvBridge& Bridge() { return m_bridge; }
    // Null when the parts asked for no client.
    HvCefClientView* Client() { return m_client.get(); }
    IHvMainWindow* MainWindow() { return m_mainWindow.get(); }

private:
    // The window functions reach the main window once it exists.
    void ShowMinimized() override;
    void ShowMaximized() override;
    void RemoveTrayIcon() override;
    void ExitOrderly() override;
    // The bridge's browser-side messages reach the browser client once it exists.
    void Post(QWebEnginePage* sender, const QString& name, const QVariantList& arguments) override;

    HvCefClientApp& m_browserApp;
    HvClientParts m_parts;
    HvLocalStore m_store;
    HvProgramServices m_services;
    HvBridge m_bridge;
    std::unique_ptr<HvCefClientView> m_client;
    std::unique_ptr<IHvMainWindow> m_mainWindow;
};
