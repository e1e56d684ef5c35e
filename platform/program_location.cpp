/*
 * Finds the running program or the shared object that holds an address, and splits the absolute
 * path into file and folder through FromPath.
 */
#include "platform/program_location.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

ProgramLocation ProgramLocation::FromPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // Without a slash the folder is "./": "/opt/a/b" gives "/opt/a/", and an empty path gives
    // "./".
    return ProgramLocation{path, slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1)};
}

ProgramLocation ProgramLocation::Current()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero; the length n bounds the string, and a failure gives an
    // empty path.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return FromPath(n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string());
}

ProgramLocation ProgramLocation::OfModule(const void* addressInside)
{
    Dl_info info{};
    if (::dladdr(addressInside, &info) == 0 || !info.dli_fname || info.dli_fname[0] != '/')
        return Current();
    char resolved[PATH_MAX];
    // When realpath fails, the name dladdr reported is used as it stands.
    return FromPath(::realpath(info.dli_fname, resolved) ? resolved : info.dli_fname);
}
