#pragma once
// The client's own office suite: started on first use with a private profile and a pipe of its own,
// connected over UNO with a bounded retry, watched for its end (terminated by the user, crashed,
// killed) and started again on the next call. A suite this object did not start is used only when
// it serves the same private profile (it took over the start) and is never ended by it; a pipe
// another account made is refused. The suite it started is ended with it, and by the system when
// the thread that started it (the GUI thread) ends, however this process ends.
//
// Lives on the GUI thread and is owned by the client's assembly (in tests by the test program);
// everything that drives the suite gets it passed in. The end handlers run queued on that thread.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XTerminateListener.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ref.hxx>

#include <QObject>

#include "office/hv_office_suite_exit.h"
#include "office/uno/hv_office_profile.h"
#include "office/uno/hv_uno_gui_relay.h"

class HvOfficeProcess final : public IHvOfficeSuiteExit {
public:
    explicit HvOfficeProcess(HvOfficeStartOptions options);
    ~HvOfficeProcess() override;
    HvOfficeProcess(const HvOfficeProcess&) = delete;
    HvOfficeProcess& operator=(const HvOfficeProcess&) = delete;

    // The suite's desktop, starting and connecting first when no suite is connected. Null with
    // `error` set when the suite cannot be started or reached within the connect timeout.
    css::uno::Reference<css::frame::XDesktop2> Desktop(std::string& error);
    // The suite's component context (valid after a successful Desktop()).
    css::uno::Reference<css::uno::XComponentContext> RemoteContext() const { return m_remoteContext; }

    const std::string& PipeName() const { return m_options.pipeName; }
    // True while connected to a suite that has not ended.
    bool IsConnected();
    // The process id of the running suite this object started, or 0.
    pid_t StartedPid() { return ChildRunning() ? m_childPid : 0; }

    // `handler` is called (queued, on the GUI thread) each time a connected suite ends by other
    // means than Shutdown, until it is removed with the id returned. A handler may add or remove
    // handlers; one removed is not called any more.
    int AddEndedHandler(std::function<void()> handler);
    void RemoveEndedHandler(int id) { m_endedHandlers.erase(id); }

    // Ends the suite this object started (asked first, killed after the grace time) and drops the
    // connection; a suite it did not start is only disconnected.
    void Shutdown();

    // Ends the suite this object started when it shows windows and no document is open in it any
    // more, without reporting the end: the next call starts it again. Left alone while it starts or
    // ends.
    void EndWhenIdle();

    // IHvOfficeSuiteExit. The question runs in the suite while this thread waits in a local event
    // loop (the saves it causes are handled there); a suite this object did not start is only
    // disconnected.
    bool EndAskingToSave() override;
    void EndAtOnce() override;

private:
    class Watch;

    bool Start(std::string& error);
    // Start() on the thread that owns this object (the caller may be the worker that connects).
    bool StartOnOwnThread(std::string& error);
    bool Connect(std::string& error);
    bool ConnectedToOwnSuite();
    bool ServesOwnProfile();
    bool PipeOfAnotherUser(std::string& error) const;
    int ModifiedDocuments();
    int OpenDocuments();
    // Asks the suite to end, on a worker while this thread keeps its event loop; whether it agreed.
    bool TerminateOnWorker();
    // Kills the started suite and collects it.
    void KillChild();
    void EndHandOver();
    void NotifyEnded();
    void DropConnection();
    void EndOwnSuite();
    bool ChildRunning();

    HvOfficeStartOptions m_options;
    const std::string m_ownerMark; // random: only the suite started here shows it
    HvUnoGuiRelay m_relay;
    std::map<int, std::function<void()>> m_endedHandlers;
    int m_nextEndedHandler = 1;
    css::uno::Reference<css::uno::XComponentContext> m_localContext;
    css::uno::Reference<css::uno::XComponentContext> m_remoteContext;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    std::shared_ptr<std::atomic<bool>> m_ended;
    std::shared_ptr<std::atomic<bool>> m_quiet;
    rtl::Reference<Watch> m_watch;
    QObject m_owner; // lives on the owner's thread: what a worker hands a start to
    bool m_starting = false;
    bool m_ending = false; // EndAskingToSave waits for the suite's question
    pid_t m_childPid = 0;
    int m_childExitCode = 0;
    int m_childSignal = 0; // the signal that ended it, 0 when it exited
};
