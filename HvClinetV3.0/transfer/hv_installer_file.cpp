#include "transfer/hv_installer_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kInstallerName = "VireroPelvane";

} // namespace

HvInstallerFile::HvInstallerFile(const std::filesystem::path& parent)
{
    // Never a folder relative to wherever the process happens to be.
    if (!parent.is_absolute())
        return;
    std::string pattern = (parent / "hv-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    m_folder = pattern;
    const std::filesystem::path file = m_folder / kInstallerName;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0)
        return;
    // Whatever the umask: the owner must be able to run it.
    const bool runnable = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (runnable)
        m_file = file;
}

HvInstallerFile::~HvInstallerFile()
{
    if (m_folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}
