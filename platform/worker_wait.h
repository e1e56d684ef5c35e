#pragma once
// Runs blocking work (a transfer, a card read, a file rewrite, a deletion) on a worker thread while
// the calling thread waits in a local event loop that goes on painting and serving timers: the
// page's call that asked for it blocks, the program does not.
//
// Call on a thread with a running Qt event loop (the GUI thread); `work` runs on a new thread and
// must not touch widgets. An exception `work` throws is thrown again here, on the calling thread.

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <functional>
#include <thread>

// What the waiting loop does with the user's input meanwhile.
enum class HvWaitInput {
    Ignore, // the page's call looks as if it blocked the window: clicks and keys are dropped
    Accept, // the program stays usable (a modal progress window shields what must not be touched)
};

inline void RunOnWorkerAndWait(const std::function<void()>& work, HvWaitInput input = HvWaitInput::Ignore)
{
    QEventLoop untilDone;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so that it also ends the loop when the work was done before the loop ran.
        QMetaObject::invokeMethod(&untilDone, &QEventLoop::quit, Qt::QueuedConnection);
    });
    untilDone.exec(input == HvWaitInput::Ignore ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    // The loop also returns when the application quits meanwhile; the work is waited for all the same.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
