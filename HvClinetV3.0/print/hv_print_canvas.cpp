/*
 * Turns layout items into surface calls. Positions go through a geometry built from the surface's
 * metrics. Fonts are created on the surface once and then reused by id. Images are decoded from
 * base64 and loaded into the surface; DrawImage takes only a rectangle, so each draw follows its
 * own load.
 */
#include "print/hv_print_canvas.h"

#include <algorithm>
#include <cmath>

#include "common/hv_base64.h"

HvPrintCanvas::HvPrintCanvas(IHvPrintSurface& surface) : m_surface(surface), m_geometry(surface.Metrics()) {}

int HvPrintCanvas::FindFont(int height, bool bold, const std::string& face) const
{
    for (const CachedFont& font : m_fonts)
        if (font.height == height && font.bold == bold && font.face == face)
            return font.id;
    return -1;
}

HvFontMetrics HvPrintCanvas::SelectFont(int sizeMm, bool bold, const std::string& face)
{
    // The cache is keyed by device height, not by millimetres: at 300 dpi a 4 mm size gives
    // trunc(300*4/25.4) = 47, and sizes with the same key share one font.
    const int key = FontKey(m_geometry.Metrics().dpiY, sizeMm);
    int id = FindFont(key, bold, face);
    if (id < 0) {
        id = m_surface.CreateFont(key, bold, face);
        m_fonts.push_back({key, bold, face, id});
    }
    return m_surface.SelectFont(id);
}

void HvPrintCanvas::DrawTextItem(std::int64_t x, std::int64_t y, const std::string& text, int sizeMm,
                                 std::int64_t width, std::int64_t height, bool bold, unsigned flags,
                                 const std::string& face)
{
    // Sizes below 1 mm draw nothing, and sizes above kLayoutMmLimit are clamped to it.
    if (sizeMm < 1)
        return;
    int size = std::min(sizeMm, kLayoutMmLimit);
    // A zero width means the item has no box: the text is drawn at one point, shifted left by half
    // an average character.
    if (width == 0) {
        const HvFontMetrics font = SelectFont(size, bold, face);
        m_surface.DrawTextAt(m_geometry.TextLeft(x, font.aveCharWidth), m_geometry.Top(y), text);
        return;
    }
    // A size whose font is higher than the box cannot fit: start below it.
    size = std::min(size, m_geometry.LargestFittingSize(ToDevice(height, m_geometry.Metrics().dpiY)));
    for (; size >= 1; --size) {
        const HvFontMetrics font = SelectFont(size, bold, face);
        HvDeviceRect box = m_geometry.TextBox(x, y, width, height, font.aveCharWidth);
        // With kTextCalcRect the call measures the wrapped height and draws nothing. A size fits
        // when that height is within the box; otherwise the next size down is tried.
        const int h = m_surface.MeasureText(text, box, flags | kTextWordBreak | kTextCalcRect | kTextEditControl);
        if (h > box.Height())
            continue;
        // A box 100 high holding text 60 high moves its top down by 20, so the text sits in the
        // middle.
        if ((flags & kTextVCenter) && h < box.Height())
            box.top += (box.Height() - h) / 2;
        m_surface.DrawTextInBox(box, text, flags | kTextWordBreak | kTextEditControl);
        return;
    }
}

std::optional<HvImageSize> HvPrintCanvas::LoadImage(const std::string& base64)
{
    std::string bytes;
    Base64Decode(base64, bytes);
    const std::optional<HvImageSize> size = m_surface.LoadImage(bytes);
    // An image the surface cannot load, or one with a side of zero or less, counts as not decoded.
    if (!size || size->width <= 0 || size->height <= 0)
        return std::nullopt;
    return size;
}

void HvPrintCanvas::DrawImageToSize(std::int64_t x, std::int64_t y, const std::string& base64, std::int64_t width,
                                    std::int64_t height)
{
    if (!LoadImage(base64))
        return;
    const int left = m_geometry.ImageLeft(x);
    const int top = m_geometry.Top(y);
    const HvDeviceMetrics& m = m_geometry.Metrics();
    // The image is stretched to both given sides, so its own proportions are ignored.
    m_surface.DrawImage({left, top, left + ToDevice(width, m.dpiX), top + ToDevice(height, m.dpiY)});
}

void HvPrintCanvas::DrawImageToWidth(std::int64_t x, std::int64_t y, const std::string& base64, std::int64_t width)
{
    const std::optional<HvImageSize> image = LoadImage(base64);
    if (!image)
        return;
    const double aspect = static_cast<double>(image->width) / image->height;
    // The height follows the pixel aspect: a 400×200 image set 40 mm wide has aspect 2, and 40/2 +
    // 0.5 = 20.5 truncates to 20 mm.
    const double heightMm = std::trunc(ClampLayoutMm(width) / aspect + 0.5);
    const int left = m_geometry.ImageLeft(x);
    const int top = m_geometry.Top(y);
    const HvDeviceMetrics& m = m_geometry.Metrics();
    m_surface.DrawImage({left, top, left + ToDevice(width, m.dpiX),
                         top + ToDevice(static_cast<std::int64_t>(std::clamp(heightMm, -1e12, 1e12)), m.dpiY)});
}

void HvPrintCanvas::DrawImageNatural(std::int64_t x, std::int64_t y, const std::string& base64)
{
    const std::optional<HvImageSize> image = LoadImage(base64);
    if (!image)
        return;
    const int left = m_geometry.ImageLeft(x);
    const int top = m_geometry.Top(y);
    // The image's pixel size is used directly as device units.
    m_surface.DrawImage({left, top, left + image->width, top + image->height});
}
