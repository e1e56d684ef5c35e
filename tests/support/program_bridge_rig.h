#pragma once
// The client's assembly with doubles, for tests and benchmarks that drive real pages: the store in a
// file of the caller's, uploads timed by the caller's clock and kept under its folder, the file dialog
// answered by the caller, boxes recorded, no process started. Without a client in `client`, the
// bridge serves the browser clients the caller makes on the same browser application object; the
// browser-side messages ("reloadIframe", "showWindowFullScreen") then reach none.
//
// GUI thread. The caller owns it and ends it before the browser shuts down.

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

#include "bridge/hv_trusted_host.h"
#include "bridge/services/hv_bridge_services.h"
#include "browser/hv_cef_client_app.h"
#include "common/hv_build_settings.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "shell/hv_client_assembly.h"
#include "support/fake_shared_library.h"
#include "support/fake_process_control.h"
#include "support/recording_message_box.h"
#include "support/scripted_open_file_dialog.h"

class IClock;

// What a test chooses beyond the doubles, as HvClientParts has it.
struct ProgramBridgeRigSetup {
    std::optional<HvBridgeServices> services; // in place of the program's
    std::optional<HvCefClientOptions> client;
    HvMainWindowFactory mainWindow;
    ProgramLocation program{"/opt/hv/HvClinetV3.0", "/opt/hv/"};
    std::string commandLine;
};

class ProgramBridgeRig {
public:
    // `clock` and `uploadTemp` as the assembly takes them; the clock must outlive the rig.
    ProgramBridgeRig(HvCefClientApp& browserApp, QWebEngineProfile& profile, const QString& storeFile, IClock& clock,
                     std::filesystem::path uploadTemp, ProgramBridgeRigSetup setup = {})
        : assembly(browserApp, profile,
                   HvClientParts{.boxes = boxes,
                                 .processes = processes,
                                 .clock = clock,
                                 .openFileDialog = dialog,
                                 .libraries = libraries,
                                 .officeServers = officeServers,
                                 .desktopWindows = desktopWindows,
                                 .program = std::move(setup.program),
                                 .commandLine = std::move(setup.commandLine),
                                 .storeFile = storeFile.toStdString(),
                                 .tempFolder = uploadTemp,
                                 .cacheFolder = uploadTemp.string(),
                                 .startUrl = HvBuildSettings::kStartUrl,
                                 .trustedHosts = CompiledTrustedHosts(),
                                 .idCardLibrary = "no-card-reader.so",
                                 .client = std::move(setup.client),
                                 .mainWindow = std::move(setup.mainWindow),
                                 .services = std::move(setup.services)})
    {
    }
    ProgramBridgeRig(const ProgramBridgeRig&) = delete;
    ProgramBridgeRig& operator=(const ProgramBridgeRig&) = delete;

    HvLocalStore& Store() { return assembly.Store(); }

    ScriptedOpenFileDialog dialog;
    FakeSharedLibraryLoader libraries; // no card reader
    // Office documents go to the servers a test registers here (none: not installed).
    ProgIdRegistry officeServers;
    DesktopWindowBoard desktopWindows;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    HvClientAssembly assembly;
};
