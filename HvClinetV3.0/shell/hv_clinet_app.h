#pragma once
// The application object: the whole life of the process, from the command line to the end of the
// main window. It decides the process's role (registration run, browser sub-process, second
// instance, the client itself), prepares the cache folder, and is the one place where the browser
// objects are made. Main thread; one instance, made and run by main().

#include <functional>
#include <memory>

#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_view.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process_control.h"
#include "platform/program_location.h"
#include "platform/single_instance_lock.h"
#include "shell/hv_command_line.h"
#include "services/hv_qt_open_file_dialog.h"
#include "shell/hv_program_services.h"

class CHvClinetV20Dlg;
class IDesktopWindows;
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
    // Told once the main window exists, so that boxes can belong to it.
    std::function<void(QWidget*)> mainWindowCreated;
    // The automation servers the Office objects create, and the windows those servers publish.
    const ProgIdRegistry& officeServers;
    IDesktopWindows& desktopWindows;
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
    // The one place where the browser objects are made: the profile with its storage in the cache
    // folder, the bridge with the page's window functions, the browser client and the main browser the
    // main window hosts, on "about:blank" (its first load end loads the start URL). Called by the main
    // window while it initialises.
    QWidget* CreateBrowserView(CHvClinetV20Dlg* mainWindow);

    int& m_argc;
    char** m_argv;
    HvShellServices m_services;
    HvCommandLine m_commandLine;
    // The services of the window functions; the bridge, which the browser application object owns,
    // uses them, so they outlive it.
    HvQtOpenFileDialog m_openFileDialog;
    std::unique_ptr<HvProgramServices> m_programServices;
    // Made before the Qt application object; its profile outlives every page and is released by
    // ExitInstance, after the main window is gone.
    std::unique_ptr<HvCefClientApp> m_browserApp;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<HvCefClientView> m_client;
};
