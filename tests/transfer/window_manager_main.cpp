// Tests of window stacking: they run on an X display of their own with a real window manager
// (openbox), so that a box that belongs to the wrong window shows behind a dialog kept on top, as
// on a desktop. The display and the window manager end with the tests.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>

#include "support/window_manager_display.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    WindowManagerDisplay display;
    if (!display.Error().empty()) {
        std::fprintf(stderr, "window manager tests: %s\n", display.Error().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
