#pragma once
// Starting programs and ending the own process.

#include <chrono>
#include <string>
#include <vector>

class IProcessControl {
public:
    virtual ~IProcessControl() = default;
    // Starts `program` with `arguments` as a new process without waiting for it; true once the new
    // process has started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Runs the program file open at `fd` (readable) as a new process in a session of its own, without
    // arguments and with `name` as its program name, and does not wait for it. What runs is the file
    // the descriptor holds, whatever its path names meanwhile. True once the new process runs it;
    // false when it could not be started (then nothing runs).
    virtual bool StartDetachedFile(int fd, const std::string& name) = 0;
    // Ends the own process at once with `exitCode`: no destructors, no browser shutdown. The double
    // records the call and returns.
    virtual void TerminateCurrent(int exitCode) = 0;
    // The hard end behind an orderly one: unless the process has ended by itself within `delay`, it
    // then ends at once with `exitCode`, whatever its threads are doing. Returns at once. The double
    // records the call.
    virtual void TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay) = 0;
};

class LinuxProcessControl final : public IProcessControl {
public:
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override;
    bool StartDetachedFile(int fd, const std::string& name) override;
    [[noreturn]] void TerminateCurrent(int exitCode) override;
    void TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay) override;
};
