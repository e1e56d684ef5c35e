#include "platform/single_instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `folder` when it is a folder of this user's in which the mode bits `forbidden` are clear, made
// with mode 0700 when missing; else empty text. A link in its place is refused.
std::string OwnFolder(const std::string& folder, mode_t forbidden)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & forbidden) != 0)
        return {};
    return folder;
}

std::string UserCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.cache" : std::string();
}

} // namespace

FlockSingleInstanceLock::FlockSingleInstanceLock(std::string folder) : m_folder(std::move(folder)) {}

InstanceLockResult FlockSingleInstanceLock::Acquire(const std::string& name)
{
    if (m_folder.empty() || name.empty() || name.find('/') != std::string::npos)
        return InstanceLockResult::Failed;
    const std::string path = m_folder + (m_folder.back() == '/' ? "" : "/") + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLockResult::Failed;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return InstanceLockResult::Acquired; // the descriptor stays open for the life of the process
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLockResult::HeldByAnother : InstanceLockResult::Failed;
}

std::string FlockSingleInstanceLock::UserRuntimeFolder(const std::string& tmpFolder)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const std::string folder = OwnFolder(tmpFolder + "/" + std::to_string(::getuid()) + "-runtime", 077);
    if (!folder.empty())
        return folder;
    // Someone else took the name first: another user cannot take the cache folder in the home.
    const std::string cache = UserCacheFolder();
    return cache.empty() ? std::string() : OwnFolder(cache, 022);
}
