#pragma once
// A one-shot timer on the owner's thread, so that code which polls from an event loop can be tested
// without real waits. The owner's thread runs an event loop; the timer never blocks it.

#include <functional>

class ITimer {
public:
    virtual ~ITimer() = default;
    // Calls `due` once, `ms` milliseconds from now, from the event loop; replaces what was waiting.
    virtual void Start(int ms, std::function<void()> due) = 0;
    // Nothing waits any more.
    virtual void Stop() = 0;
};
