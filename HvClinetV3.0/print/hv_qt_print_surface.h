#pragma once
// IHvPrintSurface on a QPainter that draws on a QPrinter: fonts sized by their whole cell (ascent
// and descent) as a printer device context sizes them, text placed by the top of its cell, one text
// layout for measuring and drawing, images decoded by QImageReader within its allocation limit
// (QImageReader::allocationLimit(), 128 MB unless the program sets another): a picture whose decoded
// form would take more is refused before any pixel memory is taken and draws nothing. A decoded
// picture is held from its loading to its drawing only.
//
// GUI thread; owned by its document, whose painter and printer it borrows.

#include <QFont>
#include <QImage>

#include <memory>
#include <vector>

#include "print/hv_print_surface.h"

class QPainter;
class QPrinter;

class HvQtPrintSurface final : public IHvPrintSurface {
public:
    HvQtPrintSurface(QPainter& painter, QPrinter& printer);
    ~HvQtPrintSurface() override;

    HvDeviceMetrics Metrics() const override;
    int CreateFont(int height, bool bold, const std::string& face) override;
    HvFontMetrics SelectFont(int font) override;
    int MeasureText(const std::string& text, const HvDeviceRect& box, unsigned flags) override;
    void DrawTextAt(int left, int top, const std::string& text) override;
    void DrawTextInBox(const HvDeviceRect& box, const std::string& text, unsigned flags) override;
    std::optional<HvImageSize> LoadImage(const std::string& bytes) override;
    void DrawImage(const HvDeviceRect& target) override;

    // How many fonts the job made.
    int FontsCreated() const { return static_cast<int>(m_fonts.size()); }

private:
    class TextLines;
    struct Font {
        QFont font;
        HvFontMetrics metrics;
    };

    struct LinesKey {
        std::string text;
        int font = -1;
        int width = 0;
        bool singleLine = false;
        bool operator==(const LinesKey&) const = default;
    };
    // The lines of `text` in the selected font, kept for the next call with the same text.
    const TextLines& LinesOf(const std::string& text, int width, bool singleLine);

    QPainter& m_painter;
    QPrinter& m_printer;
    std::vector<Font> m_fonts;
    int m_selected = -1;
    QImage m_image;
    std::unique_ptr<TextLines> m_lines;
    LinesKey m_linesKey;
};
