// Printing through the real spooler: a CUPS queue of this test program (a PDF printer) is made the
// suite's default printer with LPDEST before the suite starts, and removed at the end. The CUPS
// scheduler is started only when none is running.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "office_suite.h"
#include "print_queue.h"

namespace {

int Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool SchedulerRunning()
{
    return Run(QStringLiteral("lpstat"), {QStringLiteral("-r")}) == 0;
}

bool EnsureScheduler()
{
    if (SchedulerRunning())
        return true;
    if (Run(QStringLiteral("/usr/sbin/cupsd"), {}) != 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!SchedulerRunning() && timer.elapsed() < 10000)
        QThread::msleep(100);
    return SchedulerRunning();
}

} // namespace

std::string TestPrintQueue()
{
    return "hvuno_" + std::to_string(getpid());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    const QString queue = QString::fromStdString(TestPrintQueue());
    if (!EnsureScheduler()) {
        fprintf(stderr, "no CUPS scheduler\n");
        return 1;
    }
    if (Run(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-E"),
             QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")}) != 0) {
        fprintf(stderr, "cannot add the print queue %s\n", qPrintable(queue));
        return 1;
    }
    setenv("LPDEST", queue.toUtf8().constData(), 1);
    AddOfficeSuiteEnvironment();
    const int result = RUN_ALL_TESTS();
    Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    return result;
}
