#pragma once
// The one wait of the tests: looks at a condition each time something has happened and sleeps in
// between, so that a wait leaves the processors to the browser's and the suite's processes.

#include <functional>

// Runs the event loop until `done` holds or `boundMs` passed; returns the last look's answer. It
// sleeps in the event loop until an event arrives (or a short timer wakes it to look again, for
// conditions that other threads or processes change). In a program without an application object
// there is no event loop: the thread sleeps between looks.
bool WaitUntil(const std::function<bool()>& done, int boundMs = 30000);
