#include "shell/hv_clinet_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QWebEngineView>

#include <filesystem>
#include <thread>

#include "common/hv_build_settings.h"
#include "services/hv_local_store.h"
#include "shell/hv_cache_folder.h"
#include "shell/hv_client_values.h"
#include "shell/hv_clinet_dlg.h"
#include "shell/hv_delete_shell_item.h"
#include "shell/hv_parent_watchdog.h"
#include "shell/hv_qt_translations.h"

namespace {

std::vector<std::string> ArgumentsAfterProgram(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

} // namespace

CHvClinetV20App::CHvClinetV20App(int& argc, char** argv, HvShellServices services)
    : m_argc(argc),
      m_argv(argv),
      m_services(std::move(services)),
      m_commandLine(ParseCommandLine(ArgumentsAfterProgram(argc, argv)))
{
}

CHvClinetV20App::~CHvClinetV20App() = default;

int CHvClinetV20App::Run()
{
    InitInstance();
    return ExitInstance();
}

void CHvClinetV20App::BeforeApplicationObject()
{
    // The browser switches and the custom schemes.
    m_browserApp = std::make_unique<HvCefClientApp>();
}

void CHvClinetV20App::InitInstance()
{
    // There is no class registry for the automation object here: a registration or unregistration
    // run has nothing to write and only ends, before anything else happens.
    if (IsRegistrationRun(m_commandLine))
        return;

    CacheFolderPath = CacheFolderPathFor(m_services.program);
    EnsureCacheFolder(CacheFolderPath);

    if (m_commandLine.subProcess) {
        // A browser sub-process has no work of its own here (Qt WebEngine brings its own helper
        // program): no window, no lock, no application object (it needs no display); it lives until
        // the watchdog ends it with its parent.
        std::thread watchdog([this] { WatchParentProcess(m_services.processControl); });
        watchdog.join();
        return;
    }

    BeforeApplicationObject();
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    // Every window of the client shows the program's icon, popup windows included.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/HvClinetV3.0.png")));
    InstallQtTranslations(*m_application);

    if (m_commandLine.clearCache)
        ClearCacheFolder();
    EnsureCacheFolder(CacheFolderPath);

    // The lock is taken after the cache was cleared: a client restarting itself with "/clearCache"
    // has ended by the time the new one gets here.
    if (!m_commandLine.newInstance &&
        m_services.instanceLock.Acquire(ClientAppCode) == InstanceLockResult::HeldByAnother) {
        m_services.messageBox.Show(
            {"当前应用已经被打开！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
        return;
    }

    CHvClinetV20Dlg dialog(m_services.processControl, m_services.program, CacheFolderPath,
                           [this](CHvClinetV20Dlg* mainWindow) { return CreateBrowserView(mainWindow); });
    // Start-up waits here until the main window ends. Not QDialog::exec(): a modal dialog would block
    // the input of the tray icon, which is a window of its own.
    if (m_services.mainWindowCreated)
        m_services.mainWindowCreated(&dialog);
    QEventLoop untilEnded;
    QObject::connect(&dialog, &QDialog::finished, &untilEnded, &QEventLoop::quit);
    dialog.show();
    untilEnded.exec();
}

int CHvClinetV20App::ExitInstance()
{
    // Orderly browser shutdown: the pages went with the main window, now the client and the profile.
    m_client.reset();
    if (m_browserApp)
        m_browserApp->ShutdownBrowser();
    return 0;
}

void CHvClinetV20App::ClearCacheFolder()
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(CacheFolderPath, error)))
        return;
    if (DeleteShellItem(CacheFolderPath))
        m_services.messageBox.Show(
            {"缓存数据已经清理完成！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
}

QWidget* CHvClinetV20App::CreateBrowserView(CHvClinetV20Dlg* mainWindow)
{
    QWebEngineProfile* profile = m_browserApp->InitializeBrowser(QString::fromStdString(CacheFolderPath));
    std::error_code noTempFolder; // an upload then cannot make its private folder
    m_programServices = std::make_unique<HvProgramServices>(*profile, m_services.messageBox, HvLocalStore::Instance(),
                                                            m_openFileDialog, m_services.clock,
                                                            std::filesystem::temp_directory_path(noTempFolder));
    m_browserApp->SetBridge(std::make_unique<HvBridge>(
        profile, HvBridgeSetup{
                     m_programServices->Services(),
                     HvBridgePlatform{m_services.messageBox, m_services.processControl, *mainWindow,
                                      m_services.program.path, m_services.program.folder, m_commandLine.text},
                     HvWindowValues{ClientAppCode, ClientVersion, ClientProductName},
                     [] { return LastCreatedBrowser.data(); },
                 }));
    m_client = std::make_unique<HvCefClientView>(
        *m_browserApp, m_services.messageBox,
        HvCefClientOptions{m_services.program.folder + "extui.dat", QUrl(HvBuildSettings::kStartUrl),
                           m_commandLine.newInstance ? std::optional(m_commandLine.newInstanceUrl) : std::nullopt});
    return m_client->CreateBrowser(mainWindow);
}
