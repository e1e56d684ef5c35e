#include "shell/hv_clinet_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QWebEngineView>

#include <filesystem>
#include <thread>

#include "bridge/hv_trusted_host.h"
#include "common/hv_build_settings.h"
#include "common/hv_client_values.h"
#include "platform/parent_watchdog.h"
#include "services/hv_local_store.h"
#include "platform/cache_folder.h"
#include "shell/hv_client_assembly.h"
#include "shell/hv_clinet_dlg.h"
#include "shell/hv_delete_shell_item.h"
#include "shell/hv_qt_translations.h"

namespace {

std::vector<std::string> ArgumentsAfterProgram(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// The card reader's library: an absolute setting as it stands, a file name in the program's folder.
std::string IdCardLibraryPath(const ProgramLocation& program)
{
    const std::string setting = HvBuildSettings::kIdCardLibrary;
    return setting.starts_with('/') ? setting : program.folder + setting;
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
    m_browserApp = std::make_unique<HvCefClientApp>(
        HvTrustedOrigins(CompiledTrustedHosts(), m_services.startUrl).IsolatedOrigins());
}

void CHvClinetV20App::InitInstance()
{
    // There is no class registry for the automation object here: a registration or unregistration
    // run has nothing to write and only ends, before anything else happens.
    if (IsRegistrationRun(m_commandLine))
        return;

    m_cacheFolder = CacheFolderPathFor(m_services.program);
    EnsureCacheFolder(m_cacheFolder);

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
    EnsureCacheFolder(m_cacheFolder);

    // The lock is taken after the cache was cleared: a client restarting itself with "/clearCache"
    // has ended by the time the new one gets here.
    if (!m_commandLine.newInstance &&
        m_services.instanceLock.Acquire(ClientAppCode) == InstanceLockResult::HeldByAnother) {
        m_services.messageBox.Show(
            {"当前应用已经被打开！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
        return;
    }

    RunClient();
}

void CHvClinetV20App::RunClient()
{
    QWebEngineProfile* profile = m_browserApp->InitializeBrowser(QString::fromStdString(m_cacheFolder));
    std::error_code noTempFolder; // an upload then cannot make its private folder
    CHvClinetV20Dlg* dialog = nullptr;
    HvClientAssembly client(
        *m_browserApp, *profile,
        HvClientParts{
            .boxes = m_services.messageBox,
            .processes = m_services.processControl,
            .clock = m_services.clock,
            .openFileDialog = m_openFileDialog,
            .libraries = m_libraryLoader,
            .officeServers = m_services.officeServers,
            .desktopWindows = m_services.desktopWindows,
            .program = m_services.program,
            .commandLine = m_commandLine.text,
            .storeFile = HvLocalStore::PathNextTo(m_services.program),
            .tempFolder = std::filesystem::temp_directory_path(noTempFolder),
            .cacheFolder = m_cacheFolder,
            .startUrl = m_services.startUrl,
            .trustedHosts = CompiledTrustedHosts(),
            .idCardLibrary = IdCardLibraryPath(m_services.program),
            .caFile = m_services.caFile,
            .client = HvCefClientOptions{m_services.program.folder + "extui.dat",
                                         QUrl(QString::fromStdString(m_services.startUrl)),
                                         m_commandLine.newInstance ? std::optional(m_commandLine.newInstanceUrl)
                                                                   : std::nullopt},
            .mainWindow =
                [&](HvCefClientView& browserClient) {
                    m_log = std::make_unique<HvAppLog>();
                    // The main browser on "about:blank"; its first load end loads the start URL.
                    auto window = std::make_unique<CHvClinetV20Dlg>(
                        m_services.processControl, m_services.program, m_cacheFolder,
                        [&browserClient](CHvClinetV20Dlg* parent) { return browserClient.CreateBrowser(parent); },
                        m_services.officeSuite);
                    dialog = window.get();
                    return window;
                },
            .services = std::nullopt,
        });
    // Start-up waits here until the main window ends. Not QDialog::exec(): a modal dialog would block
    // the input of the tray icon, which is a window of its own.
    if (m_services.mainWindowCreated)
        m_services.mainWindowCreated(dialog);
    client.Services().IeWindows().SetOwner(dialog);
    QEventLoop untilEnded;
    QObject::connect(dialog, &QDialog::finished, &untilEnded, &QEventLoop::quit);
    dialog->show();
    untilEnded.exec();
}

int CHvClinetV20App::ExitInstance()
{
    // Orderly browser shutdown: the client went with RunClient, now the profile.
    if (m_browserApp)
        m_browserApp->ShutdownBrowser();
    return 0;
}

void CHvClinetV20App::ClearCacheFolder()
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_cacheFolder, error)))
        return;
    if (DeleteShellItem(m_cacheFolder))
        m_services.messageBox.Show(
            {"缓存数据已经清理完成！", kSystemCaption, MsgButtons::Ok, MsgIcon::None, MsgOwner::None});
}
