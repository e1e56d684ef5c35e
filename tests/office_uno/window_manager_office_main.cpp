// A suite with windows on a display of the test program's own, under a window manager (openbox),
// as on a user's desktop: the suite's boxes and windows are placed and stacked by it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>

#include "office_suite.h"
#include "support/window_manager_display.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    WindowManagerDisplay display;
    if (!display.Error().empty()) {
        std::fprintf(stderr, "office window manager tests: %s\n", display.Error().c_str());
        return 1;
    }
    QCoreApplication app(argc, argv);
    AddOfficeSuiteEnvironment(false);
    return RUN_ALL_TESTS();
}
