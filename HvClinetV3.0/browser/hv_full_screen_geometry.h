#pragma once
// Where the client window goes when it enters or leaves full screen, and what the page is told.
// Pure; any thread.

#include <QMargins>
#include <QRect>

struct HvFullScreenInput {
    QRect screen;         // the primary screen
    QRect workArea;       // its work area
    QRect windowFrame;    // the window's outer rectangle
    QMargins frame;       // its frame around the client area
    double verticalScale; // logical dots per inch / 96
};

struct HvFullScreenStep {
    bool enter = false;
    QRect clientGeometry;      // where the window's client area goes
    bool pageArgument = false; // for app.onWindowFullScreen: false after entering, true after leaving
};

// A window narrower or lower than the screen enters full screen: its client area covers the
// screen, with its top above the screen's edge (-31 at 96 dots per inch, scaled). Otherwise it
// leaves: its outer rectangle goes to (0, 0) with the work area's width and the work area's bottom
// as its height.
HvFullScreenStep DecideFullScreen(const HvFullScreenInput& input);

// The top of the full-screen client area: (0.5 when the scale exceeds 1) - 31 x scale, truncated.
int FullScreenTop(double verticalScale);

// Logical dots per inch against 96, rounded to single precision.
double ScreenScale(double logicalDotsPerInch);
