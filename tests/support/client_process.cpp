/*
 * Gives each sandbox a throwaway folder holding a copy of the test program and its office library,
 * and builds the argv and environment for that copy. ClientProcess forks and execs the copy with
 * stdin and stdout on /dev/null and stderr in a file in the sandbox folder. It tracks whether its
 * child has been reaped, so waiting, polling and killing never wait on the pid twice. The free
 * functions poll /proc/locks or xdotool through WaitUntil.
 */
#include "support/client_process.h"

#include "standin/standin_server.h"
#include "support/test_files.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Returns pointers into `texts` plus the terminating null that execve needs; they stay valid only
// while `texts` lives unchanged.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

namespace {

// Where programs of a sandbox without a stand-in would start.
constexpr const char* kStartPath = "/kestrova/navigation_top.html";

void MakeSandboxFolder(const fs::path& folder, const fs::path& program)
{
    // Clears leftovers of an earlier sandbox at the same path first, because copy_file fails by
    // default when the target exists.
    fs::remove_all(folder);
    fs::create_directories(folder / "run");
    // Sets the runtime folder to owner-only access (0700).
    fs::permissions(folder / "run", fs::perms::owner_all);
    fs::copy_file(HV_TEST_PROGRAM, program);
    // The office suite's library, which the program opens from its own folder.
    fs::copy_file(HV_TEST_OFFICE_SUITE_LIBRARY,
                  program.parent_path() / fs::path(HV_TEST_OFFICE_SUITE_LIBRARY).filename());
}

fs::path NewSandboxFolder()
{
    static int counter = 0;
    // The process id keeps apart the folders of parallel test programs, and the counter keeps
    // apart the sandboxes within one program, e.g. hv_client_4242_1 and then hv_client_4242_2.
    return fs::temp_directory_path() / ("hv_client_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
}

} // namespace

ClientSandbox::ClientSandbox(const StandinServer& standin, const std::string& startPath) : m_folder(NewSandboxFolder())
{
    if (standin.Port() <= 0)
        throw std::logic_error("the stand-in of the sandbox's start URL does not run");
    m_startUrl = standin.Origin() + startPath;
    MakeSandboxFolder(m_folder, Program());
}

ClientSandbox::ClientSandbox(const StandinServer& standin, const std::string& startPath, const std::string& host)
    : ClientSandbox(standin, startPath)
{
    m_startUrl = "http://" + host + ":" + std::to_string(standin.Port()) + startPath;
}

ClientSandbox::ClientSandbox() : m_folder(NewSandboxFolder())
{
    // Bound but never listening: connections to it are refused while the sandbox lives, and no other
    // program can take the port meanwhile.
    m_closedPort = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still 0, so bind lets the system pick a free loopback port, and getsockname
    // reads back which port it chose.
    if (m_closedPort < 0 || ::bind(m_closedPort, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_closedPort, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no loopback port for the sandbox's start URL");
    m_startUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + kStartPath;
    MakeSandboxFolder(m_folder, Program());
}

ClientSandbox::~ClientSandbox()
{
    if (m_closedPort >= 0)
        ::close(m_closedPort);
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_folder, error);
}

std::vector<std::string> ClientSandbox::Argv(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{Program().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::vector<std::string> ClientSandbox::Environment() const
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Drops inherited copies of the variables set below, so that each appears once, with the
        // sandbox's value.
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 && entry.rfind("HV_TEST_AUTOANSWER_BOXES=", 0) != 0 &&
            entry.rfind("HV_TEST_START_URL=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("HV_TEST_START_URL=" + m_startUrl);
    environment.push_back("XDG_RUNTIME_DIR=" + (m_folder / "run").string());
    environment.push_back("HV_TEST_AUTOANSWER_BOXES=1");
    environment.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    return environment;
}

ClientProcess::ClientProcess(const ClientSandbox& sandbox, std::vector<std::string> arguments, const std::string& name,
                             const std::filesystem::path& workingDirectory)
    : m_stderrFile(sandbox.Folder() / (name + ".stderr"))
{
    std::vector<std::string> argv = sandbox.Argv(arguments);
    std::vector<std::string> environment = sandbox.Environment();
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(environment);
    // Everything is prepared before fork, so the child does nothing between fork and execve but
    // system calls on ready strings.
    const std::string folder = (workingDirectory.empty() ? sandbox.Folder() : workingDirectory).string();
    const std::string stderrPath = m_stderrFile.string();

    m_pid = ::fork();
    if (m_pid == 0) {
        // In the child, stderr goes to the named file, truncated so each run starts empty.
        const int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(err, 2);
        // A failed chdir or execve ends the child with 127, which WaitForExit then reports as its
        // exit code.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
        ::_exit(127);
    }
}

ClientProcess::~ClientProcess()
{
    Kill();
}

std::optional<int> ClientProcess::WaitForExit(int seconds)
{
    int status = 0;
    // An already reaped child is not waited on again, since its pid may have been reused by then.
    const bool ended =
        m_reaped || WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, seconds * 1000);
    if (!ended)
        return std::nullopt;
    m_reaped = true;
    // A child ended by a signal, for instance by Kill, gives nullopt rather than a code.
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

bool ClientProcess::Running()
{
    int status = 0;
    if (m_reaped || m_pid <= 0)
        return false;
    // This is a non-blocking check. A child that has ended is reaped here, so later calls return
    // false without calling waitpid.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

void ClientProcess::Kill()
{
    // SIGKILL cannot be caught, so the blocking waitpid after it returns promptly and reaps the
    // child.
    if (m_reaped || m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_reaped = true;
}

std::string ClientProcess::Stderr() const
{
    return ReadFile(m_stderrFile);
}

bool ClientProcess::WaitForStderr(const std::string& text, int seconds) const
{
    // Rereads the whole file on each poll, so text that arrived in several writes is still found.
    return WaitUntil([&] { return Stderr().find(text) != std::string::npos; }, seconds * 1000);
}

pid_t LockHolder(const fs::path& file)
{
    struct stat st {};
    // When the file does not exist, no process can hold a lock on it, so the result is 0.
    if (::stat(file.c_str(), &st) != 0)
        return 0;
    // Lines read "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10952742 0 EOF".
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, device;
        fields >> number >> kind >> mode >> access >> pid >> device;
        // The device field ends with the inode after its last colon, e.g. "fe:00:10952742" gives
        // 10952742. Only the inode is compared with the file's own, not the device numbers.
        const size_t colon = device.rfind(':');
        if (kind == "FLOCK" && colon != std::string::npos && device.substr(colon + 1) == std::to_string(st.st_ino))
            return static_cast<pid_t>(std::stol(pid));
    }
    return 0;
}

bool WaitForLockHolder(const fs::path& file, pid_t pid, int seconds)
{
    return WaitUntil([&] { return LockHolder(file) == pid; }, seconds * 1000);
}

bool WaitForWindow(pid_t pid, const std::string& title, int seconds)
{
    const std::string command =
        "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "$' >/dev/null 2>&1";
    return WaitUntil([&] { return std::system(command.c_str()) == 0; }, seconds * 1000);
}
