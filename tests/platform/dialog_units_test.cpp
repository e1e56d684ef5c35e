// Dialog units: the base units of the templates' 8-point dialog font (6 x 13 pixels at 96 dpi),
// scaled for other point sizes and resolutions, rounded to the nearest pixel.
#include <gtest/gtest.h>

#include "platform/dialog_units.h"

namespace {

TEST(DialogUnits, BaseUnitsOfTheEightPointDialogFont)
{
    const struct {
        const char* name;
        int x, y, width, height;
        double dpi, points;
        HvDialogRect expected;
    } rows[] = {
        // The print status window and its label: about 263 x 55 pixels.
        {"print status window", 0, 0, 175, 34, 96, 8, {0, 0, 263, 55}},
        {"print status label", 61, 12, 91, 8, 96, 8, {92, 20, 137, 13}},
        // The download progress windows.
        {"download window", 0, 0, 235, 78, 96, 8, {0, 0, 353, 127}},
        {"download dialog", 0, 0, 205, 55, 96, 8, {0, 0, 308, 89}},
        // Twice the resolution, twice the pixels; a 9-point template a ninth more than 8 points.
        {"192 dpi", 0, 0, 175, 34, 192, 8, {0, 0, 525, 111}},
        {"about box, 9 points", 0, 0, 170, 62, 96, 9, {0, 0, 287, 113}},
        {"negative units", -4, -8, 0, 0, 96, 8, {-6, -13, 0, 0}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DialogUnitsToPixels(row.x, row.y, row.width, row.height, row.dpi, row.points), row.expected)
            << row.name;
}

} // namespace
