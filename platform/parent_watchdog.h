#pragma once
// The watchdog of a browser sub-process ("--type="): such a process must not outlive the process
// that started it. No Qt.

#include "platform/process_control.h"

// Waits until the parent of the calling process ends, then ends this process with exit code 11
// through `process`. When the parent cannot be watched (already gone, or the system refuses), it
// ends the process at once the same way. Runs on its own thread; returns only when `process` does
// not end the process (a test double).
void WatchParentProcess(IProcessControl& process);

// The exit code of a sub-process whose parent ended.
inline constexpr int kOrphanedSubProcessExitCode = 11;
