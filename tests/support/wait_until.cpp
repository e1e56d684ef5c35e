#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

// How often a wait looks again when no event has woken it.
constexpr std::chrono::milliseconds kLookAgain{10};

} // namespace

bool WaitUntil(const std::function<bool()>& done, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    if (!QCoreApplication::instance()) {
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(kLookAgain);
        }
        return true;
    }
    // The timer only wakes the blocked loop; events themselves wake it sooner.
    QTimer wake;
    wake.start(kLookAgain);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
