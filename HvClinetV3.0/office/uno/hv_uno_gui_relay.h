#pragma once
// Hands calls made by the office suite (on UNO bridge threads, or nested inside one of our own calls
// into the suite) to the thread that created the relay, always queued: a handler may call into the
// suite again, which must never happen on a thread the suite is waiting on.
//
// Lives on the thread that creates it (the GUI thread); owned by the object whose handlers it runs.
// Copies of its poster may outlive it: after the relay is gone they post nothing.

#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

class HvUnoGuiRelay {
public:
    class Poster {
    public:
        // Runs `call` later on the relay's thread, or drops it when the relay is gone.
        void Post(std::function<void()> call) const
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->target)
                QMetaObject::invokeMethod(m_state->target, std::move(call), Qt::QueuedConnection);
        }

    private:
        friend class HvUnoGuiRelay;
        struct State {
            std::mutex mutex;
            QObject* target = nullptr;
        };
        std::shared_ptr<State> m_state = std::make_shared<State>();
    };

    HvUnoGuiRelay() { m_poster.m_state->target = &m_target; }
    ~HvUnoGuiRelay()
    {
        std::lock_guard lock(m_poster.m_state->mutex);
        m_poster.m_state->target = nullptr;
    }
    HvUnoGuiRelay(const HvUnoGuiRelay&) = delete;
    HvUnoGuiRelay& operator=(const HvUnoGuiRelay&) = delete;

    const Poster& poster() const { return m_poster; }

private:
    QObject m_target; // calls queued to it are dropped with it
    Poster m_poster;
};
