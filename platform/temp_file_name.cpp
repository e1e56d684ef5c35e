#include "platform/temp_file_name.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string CreateTempFileName(const std::string& folder, const std::string& prefix)
{
    // Like the Windows call: start from the clock's low 16 bits, count up on collisions.
    static std::atomic<unsigned> counter{
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    base += prefix.substr(0, 3);
    for (unsigned attempt = 0; attempt < 0x10000; ++attempt) {
        const unsigned number = counter.fetch_add(1) & 0xFFFF;
        if (number == 0)
            continue; // zero is not a valid unique number
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        const std::string path = base + hex + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
