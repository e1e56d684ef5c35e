#pragma once
// liveUpdate for the bridge: runs the update's window on an installer of a trusted host and, once
// the installer has started, has the client end in order.
//
// Only an https URL whose host the client trusts is fetched; anything else is refused before any
// request with the box of a failed download. Each update gets a private folder that is deleted
// unless the installer started from it. A second update while one runs (its window's event loop can
// let another page call in) is ignored.
//
// GUI thread. Owned by the program's services; the boxes and the window are borrowed and must outlive it.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/services/hv_desktop_services.h"
#include "transfer/hv_live_update_window.h"

struct HvLiveUpdateSetup {
    IMessageBox& boxes;
    IHvLiveUpdateWindow& window;
    std::function<bool(std::string_view url)> isTrustedHost;
    // Ends the client in order once the installer runs.
    std::function<void()> endClient;
    // Each update's private folder is made under it.
    std::filesystem::path tempFolder;
};

class HvLiveUpdateService final : public IHvLiveUpdateService {
public:
    explicit HvLiveUpdateService(HvLiveUpdateSetup setup) : m_setup(std::move(setup)) {}

    void RunLiveUpdate(const std::string& installerUrl, const std::string& expectedDigest) override;

private:
    HvLiveUpdateSetup m_setup;
    bool m_running = false;
};
