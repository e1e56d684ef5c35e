#pragma once
// Takes the saves of one Office server one after another. A save's handling uploads the document
// in a window with an event loop of its own, and the user may save again meanwhile: that save is
// taken once the running one is over, in the order the saves came, instead of running inside it
// (where the server's own guard would let it pass unseen).
//
// GUI thread; a member of the server whose handlers it runs.

#include <deque>
#include <functional>

class HvUnoSaveQueue {
public:
    // Runs `save` now, or after the saves before it when one is running.
    void Take(std::function<void()> save)
    {
        m_waiting.push_back(std::move(save));
        if (m_running)
            return;
        m_running = true;
        while (!m_waiting.empty()) {
            const std::function<void()> next = std::move(m_waiting.front());
            m_waiting.pop_front();
            next();
        }
        m_running = false;
    }

private:
    std::deque<std::function<void()>> m_waiting;
    bool m_running = false;
};
