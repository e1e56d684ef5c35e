#include "platform/process_control.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <thread>
#include <unistd.h>

bool LinuxProcessControl::StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

namespace {

[[noreturn]] void EndAtOnce(int exitCode)
{
    std::fflush(nullptr);
    ::_exit(exitCode);
}

} // namespace

void LinuxProcessControl::TerminateCurrent(int exitCode)
{
    EndAtOnce(exitCode);
}

void LinuxProcessControl::TerminateCurrentAfter(int exitCode, std::chrono::milliseconds delay)
{
    // A thread of its own, which needs nothing of this object: the main thread may be the one that
    // hangs, or may already have left main().
    std::thread([exitCode, delay] {
        std::this_thread::sleep_for(delay);
        EndAtOnce(exitCode);
    }).detach();
}
