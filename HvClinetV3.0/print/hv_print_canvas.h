#pragma once
// HvPrintCanvas: draws the items of one print job on its surface. Positions and sizes arrive in
// whole millimetres and are placed by HvPrintGeometry; text is UTF-8, images base64.
//
// Fonts are made once per (height, weight, face) and kept for the whole job. A text in a box
// shrinks 1 mm at a time until it fits, starting at the largest size whose font fits the box at
// all; a text that never fits, or an image that does not decode, draws nothing.
//
// Lives on the stack of the job, on the thread that draws; borrows the surface.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "print/hv_print_geometry.h"
#include "print/hv_print_surface.h"

class HvPrintCanvas {
public:
    explicit HvPrintCanvas(IHvPrintSurface& surface);

    void DrawTextItem(std::int64_t x, std::int64_t y, const std::string& text, int sizeMm, std::int64_t width,
                      std::int64_t height, bool bold, unsigned flags, const std::string& face);
    void DrawImageToSize(std::int64_t x, std::int64_t y, const std::string& base64, std::int64_t width,
                         std::int64_t height);
    void DrawImageToWidth(std::int64_t x, std::int64_t y, const std::string& base64, std::int64_t width);
    void DrawImageNatural(std::int64_t x, std::int64_t y, const std::string& base64);

    // The cached font of `height` with that weight and face, or -1.
    int FindFont(int height, bool bold, const std::string& face) const;
    const HvPrintGeometry& Geometry() const { return m_geometry; }

private:
    struct CachedFont {
        int height;
        bool bold;
        std::string face;
        int id;
    };

    HvFontMetrics SelectFont(int sizeMm, bool bold, const std::string& face);
    std::optional<HvImageSize> LoadImage(const std::string& base64);

    IHvPrintSurface& m_surface;
    HvPrintGeometry m_geometry;
    std::vector<CachedFont> m_fonts; // in creation order
};
