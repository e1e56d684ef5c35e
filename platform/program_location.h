#pragma once
// Where the running program lies. Libraries and data files are found next to it.

#include <string>

struct ProgramLocation {
    std::string path;   // the program file, absolute
    std::string folder; // its folder, absolute, with a trailing '/'

    // The running program, read from /proc/self/exe.
    static ProgramLocation Current();
    // The folder of the shared object that holds `addressInside` (dladdr); falls back to Current().
    static ProgramLocation OfModule(const void* addressInside);
    static ProgramLocation FromPath(const std::string& path);
};
