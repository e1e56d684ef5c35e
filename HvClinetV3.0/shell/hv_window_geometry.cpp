#include "shell/hv_window_geometry.h"

HvRect MainWindowRect(const HvRect& workArea)
{
    // The height reaches the work area's bottom edge from the screen top: a work area at y 32 with
    // height 1048 gives 1080.
    return HvRect{0, 0, workArea.width, workArea.y + workArea.height};
}

std::optional<HvRect> BrowserRectOnResize(bool minimised, int width, int height)
{
    if (minimised || width <= 0 || height <= 0)
        return std::nullopt;
    return HvRect{0, 0, width, height};
}
