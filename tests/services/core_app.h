#pragma once
// One QCoreApplication for the unit tests that need Qt's event loop (queued calls, the thread pool).

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

inline QCoreApplication& CoreApp()
{
    static int argc = 1;
    static char name[] = "services_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* const app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds; false when it does not within 20 s.
template <typename Done>
bool RunEventsUntil(Done done)
{
    return QTest::qWaitFor(done, 20000);
}
