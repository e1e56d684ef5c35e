/*
 * Tests the flock-based single-instance lock: holding it across processes, its close-on-exec
 * descriptor, its failure cases and how the per-user runtime folder is chosen. In the first test a
 * forked child holds the lock while the parent probes it, and two pipes order the steps.
 * EnvironmentValue changes XDG variables for a test and puts the old value back when it goes out
 * of scope. Fixture tests work inside the fixture's scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance_lock.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class SingleInstanceLockTest : public testing::Test {
protected:
    ScratchFolder m_scratch;
    // This is initialised after m_scratch because members are built in declaration order; swapping
    // the two lines would call Path() on an object not yet constructed.
    const fs::path m_folder = m_scratch.Path();
};

TEST_F(SingleInstanceLockTest, HeldByAnotherWhileItsHolderLivesAndFreeOnceItEnds)
{
    // toParent carries the child's result byte up to the parent. toChild carries the parent's
    // go-ahead down, so the child keeps holding the lock until the parent has finished its checks.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child takes the lock, reports 'A' or 'F', then blocks on read until told to go on. _exit
    // skips the atexit handlers and static destructors it copied from the parent.
    if (holder == 0) {
        FlockSingleInstanceLock lock(m_folder.string());
        const char result = lock.Acquire("VIRERO-PKM") == InstanceLockResult::Acquired ? 'A' : 'F';
        (void)!::write(toParent[1], &result, 1);
        char go;
        (void)!::read(toChild[0], &go, 1);
        ::_exit(0);
    }
    char result = 0;
    // This blocks until the child has tried the lock, so the checks below run only while the child
    // holds it.
    ASSERT_EQ(::read(toParent[0], &result, 1), 1);
    ASSERT_EQ(result, 'A');

    FlockSingleInstanceLock lock(m_folder.string());
    // A second lock object in this process sees the child's hold. Another name is another file in
    // the folder, so it is free.
    EXPECT_EQ(lock.Acquire("VIRERO-PKM"), InstanceLockResult::HeldByAnother);
    EXPECT_EQ(lock.Acquire("another-name"), InstanceLockResult::Acquired);

    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    // Once the child has ended, its descriptor is closed and the flock is gone, so the same name
    // can be acquired again.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(lock.Acquire("VIRERO-PKM"), InstanceLockResult::Acquired);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST_F(SingleInstanceLockTest, AcquiredLockIsNotInheritedByProgramsStartedLater)
{
    FlockSingleInstanceLock lock(m_folder.string());
    ASSERT_EQ(lock.Acquire("VIRERO-PKM"), InstanceLockResult::Acquired);
    const std::string lockPath = (m_folder / "VIRERO-PKM").string();
    int descriptors = 0;
    // Each entry in /proc/self/fd is a link to what that descriptor has open. Only links to the
    // lock file are counted, and each must carry FD_CLOEXEC.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error).string() != lockPath)
            continue;
        ++descriptors;
        EXPECT_TRUE(::fcntl(std::stoi(entry.path().filename().string()), F_GETFD) & FD_CLOEXEC);
    }
    // Exactly one descriptor: Acquire leaves no second open copy of the lock file.
    EXPECT_EQ(descriptors, 1);
}

TEST_F(SingleInstanceLockTest, FailsWhenTheLockCannotBeMade)
{
    // A missing folder, an empty folder path and a directory standing where the lock file goes
    // must each give Failed.
    EXPECT_EQ(FlockSingleInstanceLock((m_folder / "missing").string()).Acquire("VIRERO-PKM"),
              InstanceLockResult::Failed);
    EXPECT_EQ(FlockSingleInstanceLock("").Acquire("VIRERO-PKM"), InstanceLockResult::Failed);
    fs::create_directory(m_folder / "VIRERO-PKM"); // a folder in the lock's place
    EXPECT_EQ(FlockSingleInstanceLock(m_folder.string()).Acquire("VIRERO-PKM"), InstanceLockResult::Failed);
}

TEST_F(SingleInstanceLockTest, LinkInTheLocksPlaceIsNotFollowed)
{
    std::ofstream(m_folder / "target") << "keep";
    // A symlink with the lock's name that points at a regular file must give Failed rather than an
    // open through the link.
    fs::create_symlink(m_folder / "target", m_folder / "VIRERO-PKM");
    EXPECT_EQ(FlockSingleInstanceLock(m_folder.string()).Acquire("VIRERO-PKM"), InstanceLockResult::Failed);
}

// Sets an environment variable (or removes it, for null) for the life of the object.
class EnvironmentValue {
public:
    // The current value, if any, is saved before setting or unsetting, so the destructor can
    // restore it or remove the variable.
    EnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        if (const char* saved = std::getenv(name))
            m_saved = saved;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // With no saved value the variable was absent before, so it is removed again.
    ~EnvironmentValue() { m_saved ? ::setenv(m_name, m_saved->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the caller's name must outlive this object; string literals do.
    const char* m_name;
    std::optional<std::string> m_saved;
};

TEST_F(SingleInstanceLockTest, RuntimeFolderOfAnotherUserGivesWayToTheCacheFolder)
{
    const fs::path tmp = m_folder / "tmp";
    // The fallback folder's name in tmp is the numeric uid followed by "-runtime".
    const fs::path taken = tmp / (std::to_string(::getuid()) + "-runtime");
    fs::create_directories(tmp);
    // Another user made the folder first: as root the test hands it to "nobody"; otherwise a link to
    // root's folder stands in for it.
    if (::getuid() == 0) {
        fs::create_directory(taken);
        ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
    } else {
        fs::create_directory_symlink("/", taken);
    }
    const fs::path cache = m_folder / "cache";
    // XDG_RUNTIME_DIR is removed so the fallback is used, and XDG_CACHE_HOME points at a folder
    // not yet made.
    EnvironmentValue runtime("XDG_RUNTIME_DIR", nullptr);
    EnvironmentValue cacheHome("XDG_CACHE_HOME", cache.c_str());

    // The uid-named folder is rejected because another user owns it or it is a link, so the cache
    // folder is created and returned instead.
    const std::string folder = FlockSingleInstanceLock::UserRuntimeFolder(tmp.string());
    EXPECT_EQ(folder, cache.string());
    struct stat st {};
    ASSERT_EQ(::lstat(cache.c_str(), &st), 0);
    // The group and other permission bits are all clear on the folder that was created.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(FlockSingleInstanceLock(folder).Acquire("VIRERO-PKM"), InstanceLockResult::Acquired);

    // A cache folder that others may write in is no place for the lock either.
    fs::permissions(cache, fs::perms::others_write, fs::perm_options::add);
    // Empty text means no acceptable folder was found.
    EXPECT_EQ(FlockSingleInstanceLock::UserRuntimeFolder(tmp.string()), "");
}

TEST(UserRuntimeFolder, IsXdgRuntimeDirOrAPrivateFolderInTmp)
{
    // The value is copied into a string at once because setenv may invalidate the pointer that
    // getenv returned.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";

    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(FlockSingleInstanceLock::UserRuntimeFolder(), "/run/user/4242");

    ::unsetenv("XDG_RUNTIME_DIR");
    // Without it, the default call falls back to /tmp and creates the uid-named folder there, as a
    // real directory with no group or other bits.
    const std::string fallback = FlockSingleInstanceLock::UserRuntimeFolder();
    EXPECT_EQ(fallback, "/tmp/" + std::to_string(::getuid()) + "-runtime");
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    // It is restored only if it was set before; otherwise it stays unset, as the test left it.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

} // namespace
