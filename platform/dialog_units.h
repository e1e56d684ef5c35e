#pragma once
// Dialog units, in which the dialog templates give positions and sizes: a quarter of the dialog
// font's average character width across and an eighth of its height down (the font's base units).
// The templates' font is the 8-point shell dialog font, whose base units are 6 x 13 pixels at
// 96 dpi; templates of another point size, and other resolutions, scale from those. Pure; any thread.

inline constexpr double kDialogFontPoints = 8;

struct HvDialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const HvDialogRect&) const = default;
};

// Each value times its base unit, rounded to the nearest pixel (halves away from zero).
HvDialogRect DialogUnitsToPixels(int x, int y, int width, int height, double dpi, double pointSize = kDialogFontPoints);
