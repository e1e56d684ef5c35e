#include "platform/process_control.h"

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

bool LinuxProcessControl::StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

void LinuxProcessControl::TerminateCurrent(int exitCode)
{
    std::fflush(nullptr);
    ::_exit(exitCode);
}
