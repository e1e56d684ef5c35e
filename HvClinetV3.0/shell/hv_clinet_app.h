#pragma once
// The application object: the whole life of the process, from the command line to the end of the
// main window. It decides the process's role (registration run, browser sub-process, second
// instance, the client itself), prepares the cache folder, makes the browser application object and
// its profile and has the client built by HvClientAssembly. Main thread; one instance, made and run
// by main().

#include <functional>
#include <memory>

#include "browser/hv_cef_client_app.h"
#include "common/hv_app_log.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/shared_library.h"
#include "platform/single_instance_lock.h"
#include "shell/hv_command_line.h"
#include "services/hv_qt_open_file_dialog.h"

class IDesktopWindows;
class IHvOfficeSuiteExit;
class ProgIdRegistry;
class QApplication;
class QWidget;

// The platform services of the shell, chosen once by main().
struct HvShellServices {
    IMessageBox& messageBox;
    IProcessControl& processControl;
    ISingleInstanceLock& instanceLock;
    IClock& clock;
    ProgramLocation program;
    std::string startUrl; // the page loaded after start; the trusted origins take its host
    // Told once the main window exists, so that boxes can belong to it.
    std::function<void(QWidget*)> mainWindowCreated;
    // Certificates (PEM) that the update's download trusts in place of the system's; empty: the system's.
    std::string caFile;
    // The automation servers the Office objects create, and the windows those servers publish.
    const ProgIdRegistry& officeServers;
    IDesktopWindows& desktopWindows;
    // The office suite behind those servers, ended before the client; null without one.
    IHvOfficeSuiteExit* officeSuite = nullptr;
};

class CHvClinetV20App {
public:
    CHvClinetV20App(int& argc, char** argv, HvShellServices services);
    ~CHvClinetV20App();

    // Runs start-up, the main window and the orderly end; returns the process exit code. Paths that
    // end the process at once (closing the window, the tray commands, an orphaned sub-process) never
    // return here.
    int Run();

    const HvCommandLine& CommandLine() const { return m_commandLine; }

private:
    // Work that must be done before the Qt application object exists: Chromium switches
    // (QTWEBENGINE_CHROMIUM_FLAGS) and custom URL schemes (QWebEngineUrlScheme::registerScheme) are
    // read once when it is made.
    void BeforeApplicationObject();
    void InitInstance();
    int ExitInstance();
    void ClearCacheFolder();
    // The profile with its storage in the cache folder, then the client built on it; runs until the
    // main window ends.
    void RunClient();

    int& m_argc;
    char** m_argv;
    HvShellServices m_services;
    HvCommandLine m_commandLine;
    // The folder "HvCefCache" next to the program: browser storage and temporary documents.
    std::string m_cacheFolder;
    HvQtOpenFileDialog m_openFileDialog;
    DlopenLibraryLoader m_libraryLoader;
    // Made before the Qt application object; its profile outlives every page and is released by
    // ExitInstance, after the client is gone.
    std::unique_ptr<HvCefClientApp> m_browserApp;
    std::unique_ptr<QApplication> m_application;
    // "./app.log", made when the main window is.
    std::unique_ptr<HvAppLog> m_log;
};
