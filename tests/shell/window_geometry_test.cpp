/*
 * Table tests for MainWindowRect, which turns a work area into the main window's rectangle, and
 * for BrowserRectOnResize, which gives the browser's rectangle after a resize, or nothing.
 */
#include <gtest/gtest.h>

#include "shell/hv_window_geometry.h"

namespace {

struct WindowCase {
    const char* name;
    HvRect workArea;
    HvRect window;
};

class MainWindowRectTest : public testing::TestWithParam<WindowCase> {};

TEST_P(MainWindowRectTest, StartsAtTheOriginAndEndsAtTheWorkAreasBottom)
{
    EXPECT_EQ(MainWindowRect(GetParam().workArea), GetParam().window);
}

// The window always starts at 0,0 and reaches the work area's bottom. A panel above, with y 24 and
// height 776, gives height 800. A left panel's x of 48 is not added, so the width stays 1232.
INSTANTIATE_TEST_SUITE_P(Table, MainWindowRectTest,
                         testing::Values(WindowCase{"WholeScreen", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
                                         WindowCase{"PanelBelow", {0, 0, 1280, 776}, {0, 0, 1280, 776}},
                                         WindowCase{"PanelAboveIsCovered", {0, 24, 1280, 776}, {0, 0, 1280, 800}},
                                         WindowCase{
                                             "PanelLeftKeepsWorkAreaWidth", {48, 0, 1232, 800}, {0, 0, 1232, 800}}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST(BrowserRectOnResize, FillsTheClientAreaUnlessMinimisedOrEmpty)
{
    // A minimised window, or one with zero width or height, yields no rectangle.
    EXPECT_EQ(BrowserRectOnResize(false, 800, 600), (HvRect{0, 0, 800, 600}));
    EXPECT_FALSE(BrowserRectOnResize(true, 800, 600));
    EXPECT_FALSE(BrowserRectOnResize(false, 0, 600));
    EXPECT_FALSE(BrowserRectOnResize(false, 800, 0));
}

} // namespace
