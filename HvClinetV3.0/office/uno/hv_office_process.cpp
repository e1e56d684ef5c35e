#include "office/uno/hv_office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/util/XMacroExpander.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

#include <QThread>

#include "office/uno/hv_uno_strings.h"
#include "platform/worker_wait.h"

extern char** environ;

using namespace css;
using css::uno::Reference;

namespace {

// The suite's exit code asking its launcher to start it again (after a first-start migration).
constexpr int kRestartExitCode = 81;
// How often a suite that failed while starting is started again within the connect deadline: on a
// loaded desktop its first start in a new profile has been seen to end with 1 once and then work.
constexpr int kFailedStartRetries = 2;
// Set in the environment of a started suite; read back over UNO to tell it from a suite that was
// already serving the profile and was only handed the pipe.
constexpr char kOwnerVariable[] = "HV_OFFICE_OWNER";

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A suite that dies leaves the connection's pipe broken; a write to it must fail as an error of the
// call, not end this program. Left alone when the program handles the signal itself.
void IgnoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

// The documents open in the suite, and of them those with unsaved changes; a suite that is going
// answers nothing more and has none.
std::pair<int, int> CountDocuments(const Reference<frame::XDesktop2>& desktop)
{
    int open = 0, modified = 0;
    try {
        const Reference<container::XEnumeration> documents = desktop->getComponents()->createEnumeration();
        while (documents->hasMoreElements()) {
            const Reference<frame::XModel> document(documents->nextElement(), uno::UNO_QUERY);
            if (!document.is())
                continue; // a window without a document, such as the start window
            ++open;
            const Reference<util::XModifiable> modifiable(document, uno::UNO_QUERY);
            if (modifiable.is() && modifiable->isModified())
                ++modified;
        }
    } catch (...) {
    }
    return {open, modified};
}

// `macro` as the suite expands it (its bootstrap variables and environment).
std::string Expanded(const Reference<uno::XComponentContext>& context, const rtl::OUString& macro)
{
    const Reference<util::XMacroExpander> expander(
        context->getValueByName("/singletons/com.sun.star.util.theMacroExpander"), uno::UNO_QUERY_THROW);
    return HvToUtf8(expander->expandMacros(macro));
}

} // namespace

// Notified by the suite (desktop termination) and by the bridge (connection lost), on bridge threads.
class HvOfficeProcess::Watch : public cppu::WeakImplHelper1<frame::XTerminateListener> {
public:
    Watch(std::shared_ptr<std::atomic<bool>> ended, std::shared_ptr<std::atomic<bool>> quiet,
          HvUnoGuiRelay::Poster poster, std::function<void()> onEnded)
        : m_ended(std::move(ended)),
          m_quiet(std::move(quiet)),
          m_poster(std::move(poster)),
          m_onEnded(std::move(onEnded))
    {
    }

    void SAL_CALL queryTermination(const lang::EventObject&) override {}
    void SAL_CALL notifyTermination(const lang::EventObject&) override { Ended(); }
    void SAL_CALL disposing(const lang::EventObject&) override { Ended(); }

    // Reported once, unless the end was asked for.
    void Ended()
    {
        if (m_ended->exchange(true) || m_quiet->load())
            return;
        m_poster.Post(m_onEnded);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_ended;
    std::shared_ptr<std::atomic<bool>> m_quiet;
    HvUnoGuiRelay::Poster m_poster;
    std::function<void()> m_onEnded;
};

HvOfficeProcess::HvOfficeProcess(HvOfficeStartOptions options)
    : m_options(std::move(options)),
      m_ownerMark(HvOfficePipeName()),
      m_ended(std::make_shared<std::atomic<bool>>(true)),
      m_quiet(std::make_shared<std::atomic<bool>>(true))
{
}

HvOfficeProcess::~HvOfficeProcess()
{
    Shutdown();
}

bool HvOfficeProcess::IsConnected()
{
    if (!m_desktop.is() || m_ended->load())
        return false;
    // The suite started here has gone, even if the bridge has not said so yet.
    if (m_childPid != 0 && !ChildRunning()) {
        m_watch->Ended();
        return false;
    }
    return true;
}

uno::Reference<frame::XDesktop2> HvOfficeProcess::Desktop(std::string& error)
{
    if (IsConnected())
        return m_desktop;
    if (m_starting) {
        // asked again from the event loop that waits for the start
        error = "the office suite is still starting";
        return {};
    }
    m_starting = true;
    const std::shared_ptr<void> started(nullptr, [this](void*) { m_starting = false; });
    DropConnection();
    EndOwnSuite(); // a suite that lost its connection but still runs would hold the profile
    if (!Start(error) || !Connect(error)) {
        EndOwnSuite();
        return {};
    }
    return m_desktop;
}

bool HvOfficeProcess::Start(std::string& error)
{
    if (m_options.program.empty()) {
        error = "the office suite is not installed";
        return false;
    }
    if (!HvWriteOfficeProfile(m_options.profileFolder, error))
        return false;

    std::vector<std::string> args = HvOfficeArguments(m_options);
    std::vector<char*> argv;
    argv.push_back(m_options.program.data());
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The suite's own process group keeps a terminal's Ctrl+C from reaching it directly.
    std::string mark = std::string(kOwnerVariable) + "=" + m_ownerMark;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, kOwnerVariable, std::strlen(kOwnerVariable)) != 0)
            envp.push_back(*e);
    }
    envp.push_back(mark.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    // Only async-signal-safe calls between fork and exec: other threads of this process may hold
    // locks the child would never see released.
    const pid_t pid = fork();
    if (pid < 0) {
        error = "cannot start " + m_options.program + ": " + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The suite must not outlive the client, whatever ends it (a crash, a signal, _exit): the
        // system kills it once the thread that started it is gone. Checked after asking, for a
        // parent that ended in between.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    m_childPid = pid;
    return true;
}

bool HvOfficeProcess::Connect(std::string& error)
{
    IgnoreBrokenPipes();
    try {
        if (!m_localContext.is()) {
            // The suite's own type and service lists, found through its bootstrap files.
            const std::filesystem::path folder = std::filesystem::path(m_options.program).parent_path();
            rtl::Bootstrap::set("URE_BOOTSTRAP", HvFileUrl((folder / "fundamentalrc").string()));
            m_localContext = cppu::defaultBootstrap_InitialComponentContext(HvFileUrl((folder / "unorc").string()));
        }
        const Reference<connection::XConnector> connector = connection::Connector::create(m_localContext);
        const rtl::OUString where = HvToOUString(HvOfficeConnectString(m_options.pipeName));
        const std::int64_t deadline = NowMs() + m_options.connectTimeoutMs;
        int retriesLeft = kFailedStartRetries;
        // After a try that found no suite ready: false (with `error`) when none will come in time.
        const auto mayTryAgain = [&] {
            // A suite that asks to be started again is, and one that failed is while retries and time
            // are left; one that handed its arguments to a suite already serving the profile ended
            // cleanly, and that suite will accept the pipe.
            if (m_childPid != 0 && !ChildRunning() && m_childExitCode != 0) {
                if (m_childExitCode != kRestartExitCode) {
                    error = "the office suite ended while starting (" +
                            (m_childSignal != 0 ? "signal " + std::to_string(m_childSignal)
                                                : "exit code " + std::to_string(m_childExitCode)) +
                            ")";
                    if (retriesLeft-- == 0 || NowMs() >= deadline)
                        return false;
                }
                if (!StartOnOwnThread(error))
                    return false;
            }
            if (NowMs() >= deadline) {
                error = "the office suite did not answer in time";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return true;
        };
        const auto untilConnected = [&] {
            while (!m_desktop.is()) {
                if (PipeOfAnotherUser(error))
                    return false;
                Reference<connection::XConnection> link;
                try {
                    link = connector->connect(where);
                } catch (const connection::NoConnectException&) {
                    if (!mayTryAgain())
                        return false;
                    continue;
                }
                try {
                    const Reference<bridge::XBridge> bridge =
                        bridge::BridgeFactory::create(m_localContext)->createBridge("", "urp", link, nullptr);
                    m_bridge.set(bridge, uno::UNO_QUERY_THROW);
                    m_remoteContext.set(bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
                    m_desktop = frame::Desktop::create(m_remoteContext);
                } catch (const lang::DisposedException&) {
                    // The pipe took the connection but the suite dropped it before serving it, as one still
                    // starting (or taking over another's arguments) may: this try is over.
                    DropConnection();
                    if (!mayTryAgain())
                        return false;
                }
            }
            return true;
        };
        // The waiting runs on a worker while this thread serves its event loop (no user input).
        bool connected = false;
        RunOnWorkerAndWait([&] { connected = untilConnected(); });
        if (!connected)
            return false;
        if (!ConnectedToOwnSuite()) {
            // Only a suite on the client's private profile (one that took the start over) is used.
            if (!ServesOwnProfile()) {
                error = "the office suite's pipe is served by a process this client did not start";
                DropConnection();
                return false;
            }
            EndHandOver(); // the suite is not ours: it is never asked to end, never killed
        }

        m_ended = std::make_shared<std::atomic<bool>>(false);
        m_quiet = std::make_shared<std::atomic<bool>>(false);
        m_watch = new Watch(m_ended, m_quiet, m_relay.poster(), [this] { NotifyEnded(); });
        m_bridge->addEventListener(m_watch.get());
        m_desktop->addTerminateListener(m_watch.get());
        return true;
    } catch (...) {
        error = "cannot connect to the office suite: " + HvCurrentUnoError();
        DropConnection();
        return false;
    }
}

bool HvOfficeProcess::StartOnOwnThread(std::string& error)
{
    // The suite ends with the thread that started it: always the owner's, never a passing worker.
    if (QThread::currentThread() == m_owner.thread())
        return Start(error);
    bool started = false;
    QMetaObject::invokeMethod(
        &m_owner, [&] { started = Start(error); }, Qt::BlockingQueuedConnection);
    return started;
}

int HvOfficeProcess::AddEndedHandler(std::function<void()> handler)
{
    const int id = m_nextEndedHandler++;
    m_endedHandlers.emplace(id, std::move(handler));
    return id;
}

void HvOfficeProcess::NotifyEnded()
{
    std::vector<int> ids;
    for (const auto& entry : m_endedHandlers)
        ids.push_back(entry.first);
    for (const int id : ids) {
        const auto found = m_endedHandlers.find(id);
        if (found == m_endedHandlers.end())
            continue;
        const std::function<void()> handler = found->second; // the handler may remove itself
        handler();
    }
}

bool HvOfficeProcess::ConnectedToOwnSuite()
{
    if (m_childPid == 0)
        return false;
    return Expanded(m_remoteContext, "${" + rtl::OUString::createFromAscii(kOwnerVariable) + "}") == m_ownerMark;
}

bool HvOfficeProcess::ServesOwnProfile()
{
    return Expanded(m_remoteContext, "${UserInstallation}") == HvOfficeProfileUrl(m_options.profileFolder);
}

bool HvOfficeProcess::PipeOfAnotherUser(std::string& error) const
{
    struct stat pipe {};
    const std::string path = HvOfficePipePath(getuid(), m_options.pipeName);
    if (lstat(path.c_str(), &pipe) != 0 || (S_ISSOCK(pipe.st_mode) && pipe.st_uid == getuid()))
        return false;
    error = "the office suite's pipe " + path + " belongs to another user";
    return true;
}

int HvOfficeProcess::ModifiedDocuments()
{
    return CountDocuments(m_desktop).second;
}

int HvOfficeProcess::OpenDocuments()
{
    return CountDocuments(m_desktop).first;
}

void HvOfficeProcess::EndWhenIdle()
{
    if (m_options.headless || m_starting || m_ending || !IsConnected() || !ChildRunning() || OpenDocuments() > 0)
        return;
    m_quiet->store(true);
    if (TerminateOnWorker())
        Shutdown();
    else
        m_quiet->store(m_ended->load()); // a document came meanwhile
}

bool HvOfficeProcess::EndAskingToSave()
{
    if (!IsConnected() || !ChildRunning()) {
        Shutdown();
        return true;
    }
    // A save the user chooses in the suite's question is taken away from the suite (and carried out
    // by the client), so the suite takes the question as unanswered and stays; asked again once
    // that save is done, it finds one document fewer to ask about. Only a question that leaves as
    // many unsaved documents as before was cancelled.
    m_quiet->store(true);
    m_ending = true;
    const std::shared_ptr<void> asked(nullptr, [this](void*) { m_ending = false; });
    for (int modified = ModifiedDocuments();;) {
        if (TerminateOnWorker())
            break;
        const int left = ModifiedDocuments();
        if (left >= modified) {
            m_quiet->store(m_ended->load());
            return false;
        }
        modified = left;
    }
    Shutdown();
    return true;
}

bool HvOfficeProcess::TerminateOnWorker()
{
    bool ended = false;
    RunOnWorkerAndWait([&ended, desktop = m_desktop] {
        try {
            ended = desktop->terminate();
        } catch (...) {
            ended = true; // gone while asked
        }
    });
    return ended;
}

void HvOfficeProcess::EndAtOnce()
{
    m_quiet->store(true);
    if (ChildRunning())
        KillChild();
    DropConnection();
}

void HvOfficeProcess::EndHandOver()
{
    // The started process only passed the pipe on and is ending by itself.
    const std::int64_t deadline = NowMs() + 2000;
    while (ChildRunning() && NowMs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_childPid != 0)
        KillChild();
}

void HvOfficeProcess::KillChild()
{
    kill(m_childPid, SIGKILL);
    waitpid(m_childPid, nullptr, 0);
    m_childPid = 0;
}

void HvOfficeProcess::DropConnection()
{
    m_quiet->store(true);
    m_ended->store(true);
    if (m_bridge.is()) {
        try {
            m_bridge->dispose();
        } catch (...) {
        }
    }
    m_watch.clear();
    m_desktop.clear();
    m_remoteContext.clear();
    m_bridge.clear();
}

bool HvOfficeProcess::ChildRunning()
{
    if (m_childPid == 0)
        return false;
    int status = 0;
    const pid_t rc = waitpid(m_childPid, &status, WNOHANG);
    if (rc == 0)
        return true;
    m_childExitCode = (rc == m_childPid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    m_childSignal = (rc == m_childPid && WIFSIGNALED(status)) ? WTERMSIG(status) : 0;
    m_childPid = 0;
    return false;
}

void HvOfficeProcess::EndOwnSuite()
{
    if (!ChildRunning())
        return;
    // Asked first, on a thread of its own: a suite that hangs cannot block the caller past the grace time.
    std::thread ask;
    if (IsConnected()) {
        m_quiet->store(true);
        ask = std::thread([desktop = m_desktop] {
            try {
                desktop->terminate();
            } catch (...) {
            }
        });
    }
    const std::int64_t deadline = NowMs() + m_options.shutdownGraceMs;
    while (ChildRunning() && NowMs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (m_childPid != 0)
        KillChild();
    if (ask.joinable())
        ask.join();
}

void HvOfficeProcess::Shutdown()
{
    m_quiet->store(true);
    EndOwnSuite();
    DropConnection();
}
