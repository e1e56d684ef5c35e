#pragma once
// Runs blocking work (a transfer, a card read) on a worker thread while the calling thread waits
// in a local event loop that goes on painting and serving timers but takes no user input: the
// page's call that asked for it blocks, the program does not.
//
// Call on a thread with a running Qt event loop (the GUI thread); `work` runs on a new thread and
// must not touch widgets.

#include <QEventLoop>
#include <QMetaObject>

#include <functional>
#include <thread>

inline void RunOnWorkerAndWait(const std::function<void()>& work)
{
    QEventLoop untilDone;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&untilDone, &QEventLoop::quit, Qt::QueuedConnection);
    });
    untilDone.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also returns when the application quits meanwhile; the work is waited for all the same.
    worker.join();
}
