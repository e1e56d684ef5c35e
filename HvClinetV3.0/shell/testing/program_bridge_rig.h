#pragma once
// The program's services and bridge on a profile, for tests and benchmarks that drive real pages:
// the store in a file of the caller's, uploads timed by the caller's clock and kept under its folder,
// the file dialog answered by the caller, boxes recorded, no process started and no main window.
// Office documents go to the servers a test registers in `officeServers` (none: not installed) and
// are kept in the upload folder.
//
// GUI thread. The caller owns it and keeps it until the browser has shut down: the bridge, owned by
// the browser application handler, borrows everything here.

#include <QString>

#include <filesystem>
#include <memory>

#include "bridge/hv_bridge.h"
#include "bridge/hv_main_window.h"
#include "browser/hv_cef_client_app.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "services/hv_local_store.h"
#include "services/testing/scripted_open_file_dialog.h"
#include "shell/hv_client_values.h"
#include "shell/hv_program_services.h"

// A main window that is not there: the window functions that ask one for something do nothing.
class NoMainWindow final : public IHvMainWindow {
public:
    void ShowMinimized() override {}
    void ShowMaximized() override {}
    void RemoveTrayIcon() override {}
};

class ProgramBridgeRig {
public:
    // `clock` and `uploadTemp` as HvProgramServices takes them; the clock must outlive the rig.
    ProgramBridgeRig(HvCefClientApp& browserApp, QWebEngineProfile& profile, const QString& storeFile, IClock& clock,
                     std::filesystem::path uploadTemp)
        : store(storeFile.toStdString()),
          services(profile, boxes, store, dialog, clock, uploadTemp,
                   HvOfficePlatform{officeServers, desktopWindows, uploadTemp.string()})
    {
        browserApp.SetBridge(std::make_unique<HvBridge>(
            &profile,
            HvBridgeSetup{services.Services(),
                          HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/opt/hv/", ""},
                          HvWindowValues{ClientAppCode, ClientVersion, ClientProductName},
                          [] { return LastCreatedBrowser.data(); }}));
    }
    ProgramBridgeRig(const ProgramBridgeRig&) = delete;
    ProgramBridgeRig& operator=(const ProgramBridgeRig&) = delete;

    ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;
    HvLocalStore store;
    ScriptedOpenFileDialog dialog;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    NoMainWindow mainWindow;
    HvProgramServices services;
};
