#pragma once
// The program's presence marker: one named lock per user, held from the moment it is taken until the
// process ends (the system releases it then, however the process ends).

#include <string>

enum class InstanceLockResult {
    Acquired,      // this process holds the lock now
    HeldByAnother, // another running process holds it
    Failed,        // the lock could not be made at all
};

class ISingleInstanceLock {
public:
    virtual ~ISingleInstanceLock() = default;
    // Takes the lock `name` without waiting. A lock once acquired is never given back while the
    // process lives.
    virtual InstanceLockResult Acquire(const std::string& name) = 0;
};

// An exclusive flock() on a file `name` in `folder`. The descriptor is close-on-exec, so programs
// started later (a restarted client) never inherit the lock. Lives on any thread; owned by main().
class FlockSingleInstanceLock final : public ISingleInstanceLock {
public:
    explicit FlockSingleInstanceLock(std::string folder);
    InstanceLockResult Acquire(const std::string& name) override;

    // The user's runtime folder: $XDG_RUNTIME_DIR when set, else "<tmpFolder>/<uid>-runtime", made
    // private (0700) when missing. When that folder belongs to another user or is open to others
    // (its lock could be planted or removed by them), the user's cache folder ($XDG_CACHE_HOME, else
    // "$HOME/.cache", made 0700 when missing) if it is the user's own and nobody else may write in
    // it. Empty text when neither can be used.
    static std::string UserRuntimeFolder(const std::string& tmpFolder = "/tmp");

private:
    std::string m_folder;
};
