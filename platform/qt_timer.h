#pragma once
// ITimer on QTimer. Lives on the thread that makes it; stops when destroyed.

#include <QTimer>

#include "platform/timer.h"

class QtTimer final : public ITimer {
public:
    QtTimer();
    void Start(int ms, std::function<void()> due) override;
    void Stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};
