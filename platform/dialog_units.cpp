/*
 * Converts dialog units to pixels by scaling the 6 x 13 base units by the dpi and point-size
 * ratios, then dividing by 4 across and 8 down.
 */
#include "platform/dialog_units.h"

#include <cmath>

namespace {

constexpr double kBaseX = 6;  // pixels a base unit across, 8-point font at 96 dpi
constexpr double kBaseY = 13; // and down
constexpr double kReferenceDpi = 96;

int Scaled(int units, double base, int per)
{
    return static_cast<int>(std::lround(units * base / per));
}

} // namespace

HvDialogRect DialogUnitsToPixels(int x, int y, int width, int height, double dpi, double pointSize)
{
    // At 144 dpi and 8 points the scale is 1.5, so baseX is 9 and 10 units across give lround(10 *
    // 9 / 4) = 23 pixels.
    const double scale = dpi / kReferenceDpi * pointSize / kDialogFontPoints;
    const double baseX = kBaseX * scale;
    const double baseY = kBaseY * scale;
    return HvDialogRect{Scaled(x, baseX, 4), Scaled(y, baseY, 8), Scaled(width, baseX, 4), Scaled(height, baseY, 8)};
}
