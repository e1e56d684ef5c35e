#pragma once
// Where the main window and its browser go. Pure logic; rectangles in device-independent pixels.

#include <optional>

struct HvRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const HvRect&, const HvRect&) = default;
};

// The main window: at (0, 0), as wide as the work area and reaching down to the work area's bottom
// edge (so a panel above the work area is covered, one below it is not).
HvRect MainWindowRect(const HvRect& workArea);

// Where the browser goes after the main window's client area took `width` x `height`: the whole
// client area, or nothing to do while minimised or empty.
std::optional<HvRect> BrowserRectOnResize(bool minimised, int width, int height);
