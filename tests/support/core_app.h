#pragma once
// One QCoreApplication for the unit tests that need Qt's event loop (queued calls, the thread pool,
// waiting for work on a worker). Made on first use, never freed.

#include <QCoreApplication>

inline QCoreApplication& CoreApp()
{
    static int argc = 1;
    static char name[] = "unit_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* const app = new QCoreApplication(argc, argv);
    return *app;
}
