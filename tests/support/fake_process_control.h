/*
 * Stands in for process control. Start requests are recorded and answered with startSucceeds. A
 * program started from a descriptor is captured as its path, permission bits and full contents at
 * the time of the call. Termination requests only store their exit code and delay for the test to
 * check.
 */
#pragma once
// Test double: records started processes and termination requests instead of carrying them out.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_control.h"

class FakeProcessControl final : public IProcessControl {
public:
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
    };
    // A program started from a descriptor: where that file was then, its mode and its bytes.
    struct StartedFile {
        std::string name;
        std::string path;
        mode_t mode = 0;
        std::string bytes;
    };

    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        started.push_back({program, arguments});
        return startSucceeds;
    }
    bool StartDetachedFile(int fd, const std::string& name) override
    {
        StartedFile file{name};
        char path[4096];
        // The descriptor's current path comes from its /proc/self/fd link. readlink adds no
        // terminating null, so the returned length bounds the copy.
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        if (length > 0)
            file.path.assign(path, static_cast<std::size_t>(length));
        struct stat status = {};
        if (::fstat(fd, &status) == 0)
            file.mode = status.st_mode & 07777;
        char buffer[65536];
        ssize_t got;
        // pread at explicit offsets reads the whole file without moving the descriptor's own
        // offset.
        for (off_t offset = 0; (got = ::pread(fd, buffer, sizeof buffer, offset)) > 0; offset += got)
            file.bytes.append(buffer, static_cast<std::size_t>(got));
        startedFiles.push_back(file);
        return startSucceeds;
    }
    void TerminateCurrent(int exitCode) override { terminatedWith = exitCode; }
    void TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay) override
    {
        hardEnd = HardEnd{exitCode, delay};
    }

    bool startSucceeds = true;
    std::vector<Started> started;
    std::vector<StartedFile> startedFiles;
    std::optional<int> terminatedWith;
    struct HardEnd {
        int exitCode;
        std::chrono::milliseconds delay;
    };
    std::optional<HardEnd> hardEnd;
};
