#pragma once
// The drawing surface under the print canvas: one printer document being drawn, in device units
// with the origin at the printable area's top-left corner, as a printer device context has it.
// Implemented on QPainter/QPrinter and, for tests, by a recording double. Used on the thread that
// made it; owned by whoever began the document.

#include <memory>
#include <optional>
#include <string>

#include "platform/print_system.h"
#include "print/hv_print_geometry.h"

// Text format flags, with the values the layouts' alignment words were defined in.
enum HvTextFlag : unsigned {
    kTextLeft = 0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextBottom = 0x8,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextCalcRect = 0x400,
    kTextEditControl = 0x2000,
};

struct HvFontMetrics {
    int aveCharWidth = 0;
    int height = 0; // the cell: ascent and descent
};

struct HvImageSize {
    int width = 0;
    int height = 0;
};

class IHvPrintSurface {
public:
    virtual ~IHvPrintSurface() = default;
    virtual HvDeviceMetrics Metrics() const = 0;

    // Makes a font whose cell is `height` device units high; the surface keeps it until the
    // document ends. Returns its number.
    virtual int CreateFont(int height, bool bold, const std::string& face) = 0;
    // Text from now on uses font `font`.
    virtual HvFontMetrics SelectFont(int font) = 0;

    // The height the text (UTF-8) takes when drawn into `box` with `flags`. Lines follow the rules
    // of the flags: single line; or broken at words, a word longer than the box broken anywhere,
    // and at line breaks in the text.
    virtual int MeasureText(const std::string& text, const HvDeviceRect& box, unsigned flags) = 0;
    // One line with the top of its cell at (left, top), unclipped.
    virtual void DrawTextAt(int left, int top, const std::string& text) = 0;
    // The text laid out as MeasureText does, aligned by `flags` and clipped to `box`. Vertical
    // alignment applies to single-line text only.
    virtual void DrawTextInBox(const HvDeviceRect& box, const std::string& text, unsigned flags) = 0;

    // Decodes an encoded image (PNG, JPEG, BMP, GIF, ...) as the one to draw next; nothing when the
    // bytes are not a readable image or it would be too large to hold.
    virtual std::optional<HvImageSize> LoadImage(const std::string& bytes) = 0;
    // Draws the loaded image stretched into `target`, blending its alpha channel, and lets it go.
    virtual void DrawImage(const HvDeviceRect& target) = 0;
};

// A document destroyed before End() is thrown away.
class IHvPrintDocument {
public:
    virtual ~IHvPrintDocument() = default;
    virtual IHvPrintSurface& Surface() = 0;
    // Starts the next page; false when it cannot be started.
    virtual bool StartPage() = 0;
    // Finishes the document and hands it to the printer's queue; false when that failed.
    virtual bool End() = 0;
};

class IHvPrintDevice {
public:
    virtual ~IHvPrintDevice() = default;
    // Begins a document named `title` for `printer` with its defaults and the job's options;
    // nothing when it cannot be begun.
    virtual std::unique_ptr<IHvPrintDocument> Begin(const std::string& printer, const PrinterDefaults& defaults,
                                                    const PrintJobOptions& options, const std::string& title) = 0;
};
