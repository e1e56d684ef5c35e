#pragma once
// Runs copies of the client program as subprocesses for end-to-end tests (the test build of the
// program, tests/support/test_program_main.cpp). Each test gets its own folder holding a copy of the
// program (so its cache folder "HvCefCache" is its own), a private runtime folder for the
// single-instance lock, the boxes answered automatically (HV_TEST_AUTOANSWER_BOXES=1: each box becomes
// a line "HV_BOX ..." on the program's standard error) and its own start URL: the page of a stand-in
// the test started on a free port, or else a port the sandbox holds closed, so that no other program
// on this machine can answer there.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/wait_until.h"

class StandinServer;

class ClientSandbox {
public:
    // Programs start on a closed port held by the sandbox.
    ClientSandbox();
    // Programs start on `standin`'s `startPath`; it must run.
    explicit ClientSandbox(const StandinServer& standin,
                           const std::string& startPath = "/kestrova/navigation_top.html");
    // Programs start on `standin`'s `startPath` under `host` (a name that resolves to the stand-in's
    // address, such as a "*.localhost" one); it must run.
    ClientSandbox(const StandinServer& standin, const std::string& startPath, const std::string& host);
    ~ClientSandbox();
    ClientSandbox(const ClientSandbox&) = delete;
    ClientSandbox& operator=(const ClientSandbox&) = delete;

    const std::string& StartUrl() const { return m_startUrl; }

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path Program() const { return m_folder / "HvClinetV3.0"; }
    std::filesystem::path CacheFolder() const { return m_folder / "HvCefCache"; }
    std::filesystem::path LockFile() const { return m_folder / "run" / "VIRERO-PKM"; }

    // argv and environment for a start of the copied program with `arguments`.
    std::vector<std::string> Argv(const std::vector<std::string>& arguments) const;
    std::vector<std::string> Environment() const;

private:
    std::filesystem::path m_folder;
    int m_closedPort = -1; // a socket bound to the closed port's address, never listening
    std::string m_startUrl;
};

class ClientProcess {
public:
    // Starts the sandbox's program in `workingDirectory`, the sandbox folder when empty.
    ClientProcess(const ClientSandbox& sandbox, std::vector<std::string> arguments, const std::string& name,
                  const std::filesystem::path& workingDirectory = {});
    ~ClientProcess(); // kills the process if it still runs

    pid_t Pid() const { return m_pid; }
    // The exit code once the process has ended by itself, waiting at most `seconds`; nullopt while it
    // still runs (or after a signal ended it).
    std::optional<int> WaitForExit(int seconds);
    bool Running();
    void Kill();
    std::string Stderr() const;
    // Waits at most `seconds` until standard error holds `text`.
    bool WaitForStderr(const std::string& text, int seconds) const;

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    std::filesystem::path m_stderrFile;
};

// The process that holds an flock() on `file`, read from /proc/locks; 0 when none does.
pid_t LockHolder(const std::filesystem::path& file);
// Waits at most `seconds` until `pid` holds the lock on `file`; false when it does not by then.
bool WaitForLockHolder(const std::filesystem::path& file, pid_t pid, int seconds);
// Waits at most `seconds` until `pid` shows a window named `title` (xdotool, by _NET_WM_PID).
bool WaitForWindow(pid_t pid, const std::string& title, int seconds);
