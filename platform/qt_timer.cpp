/*
 * Holds the callback in m_due until the single-shot, precise QTimer fires, then takes it out and
 * runs it.
 */
#include "platform/qt_timer.h"

QtTimer::QtTimer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The call may start the timer again.
        const std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        if (due)
            due();
    });
}

void QtTimer::Start(int ms, std::function<void()> due)
{
    m_due = std::move(due);
    m_timer.start(ms);
}

void QtTimer::Stop()
{
    m_timer.stop();
    m_due = nullptr;
}
