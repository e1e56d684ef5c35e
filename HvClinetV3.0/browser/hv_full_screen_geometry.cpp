/*
 * Pure geometry for full screen: the window is compared with the screen to choose entering or
 * leaving, and the client rectangle for either case is computed.
 */
#include "browser/hv_full_screen_geometry.h"

int FullScreenTop(double verticalScale)
{
    // At scale 1.25, 0.5 - 38.75 = -38.25 truncates toward zero to -38; at scale 1.0 the result is
    // -31.
    return static_cast<int>((verticalScale > 1.0 ? 0.5 : 0.0) - 31.0 * verticalScale);
}

double ScreenScale(double logicalDotsPerInch)
{
    // A non-positive value falls back to 1.0; 120 dots per inch gives 1.25.
    return logicalDotsPerInch > 0 ? static_cast<double>(static_cast<float>(logicalDotsPerInch / 96.0)) : 1.0;
}

HvFullScreenStep DecideFullScreen(const HvFullScreenInput& input)
{
    HvFullScreenStep step;
    step.enter = input.windowFrame.width() < input.screen.width() || input.windowFrame.height() < input.screen.height();
    if (step.enter) {
        const int top = FullScreenTop(input.verticalScale);
        const int bottom = input.screen.y() + input.screen.height();
        step.clientGeometry = QRect(input.screen.x(), top, input.screen.width(), bottom - top);
        step.pageArgument = false;
    } else {
        const int width = input.workArea.width();
        const int height = input.workArea.y() + input.workArea.height();
        const QMargins& f = input.frame;
        // A work area of (0, 0, 1920, 1040) with margins 8, 31, 8, 8 gives a client area of (8,
        // 31, 1904, 1001).
        step.clientGeometry = QRect(f.left(), f.top(), width - f.left() - f.right(), height - f.top() - f.bottom());
        step.pageArgument = true;
    }
    return step;
}
