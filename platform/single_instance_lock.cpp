#include "platform/single_instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string FlockSingleInstanceLock::UserRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const uid_t uid = ::getuid();
    const std::string folder = "/tmp/" + std::to_string(uid) + "-runtime";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
        return {};
    return folder;
}
