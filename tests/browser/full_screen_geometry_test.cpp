/*
 * Checks the full-screen geometry and key rules, all pure functions with no window. The
 * FullScreenTop tests tie the title-bar offset to the screen scale. DecideFullScreen takes the
 * screen, work area, window rectangle, frame margins and scale, and returns whether to enter and
 * the client rectangle to apply. Feeding the entered rectangle back into the input makes the next
 * call leave, so the same call both enters and leaves full screen.
 */
#include <gtest/gtest.h>

#include "browser/hv_full_screen_geometry.h"
#include "browser/hv_key_decision.h"

namespace {

TEST(FullScreenGeometry, TopDependsOnTheScale)
{
    // 96, 120 and 144 dots per inch.
    EXPECT_EQ(FullScreenTop(ScreenScale(96)), -31);
    EXPECT_EQ(FullScreenTop(ScreenScale(120)), -38);
    EXPECT_EQ(FullScreenTop(ScreenScale(144)), -46);
    EXPECT_EQ(FullScreenTop(ScreenScale(192)), -61);
    // A zero dots-per-inch reading falls back to a scale of 1.0 rather than dividing by zero.
    EXPECT_DOUBLE_EQ(ScreenScale(0), 1.0);
}

TEST(FullScreenGeometry, AWindowFillingTheWorkAreaEntersThenLeaves)
{
    // The window covers the whole 1280x984 work area, so it enters. The client rectangle starts 31
    // above the screen and is 1055 tall, so its last row is -31 + 1055 - 1 = 1023, the screen's
    // bottom row.
    HvFullScreenInput input{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984), QRect(0, 0, 1280, 984), QMargins(), 1.0};
    const HvFullScreenStep enter = DecideFullScreen(input);
    EXPECT_TRUE(enter.enter);
    EXPECT_EQ(enter.clientGeometry, QRect(0, -31, 1280, 1055));
    EXPECT_FALSE(enter.pageArgument);

    input.windowFrame = enter.clientGeometry;
    const HvFullScreenStep leave = DecideFullScreen(input);
    EXPECT_FALSE(leave.enter);
    EXPECT_EQ(leave.clientGeometry, QRect(0, 0, 1280, 984));
    // Only leaving sets pageArgument; entering leaves it false.
    EXPECT_TRUE(leave.pageArgument);
}

TEST(FullScreenGeometry, AFramedWindowLeavesWithItsOuterRectangleOnTheWorkArea)
{
    // The window frame reaches past the screen on every side, so this step leaves rather than
    // enters.
    const HvFullScreenInput input{QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1000), QRect(-4, -40, 1930, 1130),
                                  QMargins(4, 25, 4, 4), 1.5};
    const HvFullScreenStep leave = DecideFullScreen(input);
    EXPECT_FALSE(leave.enter);
    // The work area's bottom is 1030; the outer rectangle (0, 0, 1920, 1030) less the frame.
    EXPECT_EQ(leave.clientGeometry, QRect(4, 25, 1912, 1001));
}

TEST(FullScreenGeometry, AWindowLowerThanTheScreenEnters)
{
    // A window one row short of the screen still counts as filling it.
    const HvFullScreenInput input{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1023), QMargins(),
                                  1.25};
    const HvFullScreenStep step = DecideFullScreen(input);
    EXPECT_TRUE(step.enter);
    // At scale 1.25 the offset is the same -38 that ScreenScale(120) gives.
    EXPECT_EQ(step.clientGeometry.top(), -38);
    // QRect::bottom is inclusive, so adding one gives the screen height.
    EXPECT_EQ(step.clientGeometry.bottom() + 1, 1024);
}

TEST(PreKey, FullScreenKeysWhateverTheModifiersAndPasteWithControlAlone)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        HvKeyAction action;
    };
    const Case cases[] = {
        {Qt::Key_F11, Qt::NoModifier, HvKeyAction::ToggleFullScreen},
        {Qt::Key_F11, Qt::ShiftModifier | Qt::AltModifier, HvKeyAction::ToggleFullScreen},
        {Qt::Key_Escape, Qt::NoModifier, HvKeyAction::ToggleFullScreen},
        {Qt::Key_Escape, Qt::ControlModifier, HvKeyAction::ToggleFullScreen},
        {Qt::Key_V, Qt::ControlModifier, HvKeyAction::PrepareClipboard},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, HvKeyAction::PassToPage},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, HvKeyAction::PassToPage},
        {Qt::Key_V, Qt::NoModifier, HvKeyAction::PassToPage},
        {Qt::Key_F10, Qt::NoModifier, HvKeyAction::PassToPage},
        {Qt::Key_C, Qt::ControlModifier, HvKeyAction::PassToPage},
    };
    // Streaming the key code names the failing row, since every row otherwise reports the same
    // expectation.
    for (const Case& c : cases)
        EXPECT_EQ(DecidePreKey(c.key, c.modifiers), c.action) << c.key;
}

} // namespace
