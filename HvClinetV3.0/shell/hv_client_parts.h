#pragma once
// What the program, a test or a benchmark chooses when the client is put together: the platform
// pieces it lends (boxes, processes, clock, dialogs, library loader), the deployment's values and,
// for tests, doubles in place of the program's services. A new service takes what it needs from
// here.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/hv_main_window.h"
#include "bridge/services/hv_bridge_services.h"
#include "browser/hv_cef_client_view.h"
#include "platform/program_location.h"

class IClock;
class IHvOpenFileDialog;
class IMessageBox;
class IProcessControl;
class ISharedLibraryLoader;
class IDesktopWindows;
class ProgIdRegistry;

// What the main window is to the assembly: the target of the window functions, made with the
// client so that it can create the main browser in itself.
using HvMainWindowFactory = std::function<std::unique_ptr<IHvMainWindow>(HvCefClientView& client)>;

// What the program, a test or a benchmark chooses.
struct HvClientParts {
    IMessageBox& boxes;
    IProcessControl& processes;
    IClock& clock; // when an upload's keep-alive is due
    IHvOpenFileDialog& openFileDialog;
    ISharedLibraryLoader& libraries;     // the card reader's and the face capture's libraries
    const ProgIdRegistry& officeServers; // what the Office objects create (empty: Office not installed)
    IDesktopWindows& desktopWindows;     // the windows those servers publish
    ProgramLocation program;
    std::string commandLine;          // the command line after the program path
    std::string storeFile;            // the key-value store's file
    std::filesystem::path tempFolder; // each upload's private folder is made under it
    std::string cacheFolder;          // the temporary documents
    std::string startUrl;             // the trusted origins take its host
    std::vector<std::string> trustedHosts;
    std::string idCardLibrary; // the card reader's library: its path
    // Certificates (PEM) that the update's download trusts in place of the system's; empty: the system's.
    std::string caFile;
    // The browser client and main window; without them the bridge serves clients made elsewhere, but
    // its browser-side messages reach none of them.
    std::optional<HvCefClientOptions> client;
    HvMainWindowFactory mainWindow;
    // In place of the program's services (tests that record each call); empty: the program's.
    std::optional<HvBridgeServices> services;
};
