#pragma once
// Test double of the print device and its surface: fixed metrics, fonts whose average width is half
// their height and whose lines are as high as they are, text broken into lines of as many
// characters as fit the box (a line break in the text also breaks), images "IMG <w>x<h>". Every
// document, page, font and drawing is recorded in device units.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/hv_print_surface.h"

struct RecordedFont {
    int height = 0;
    bool bold = false;
    std::string face;
    bool operator==(const RecordedFont&) const = default;
};

struct RecordedDraw {
    enum class Kind { TextAt, TextInBox, Image };
    Kind kind = Kind::TextAt;
    HvDeviceRect rect; // TextAt: left and top only
    std::string text;
    unsigned flags = 0;
    RecordedFont font;
};

class RecordingPrintSurface final : public IHvPrintSurface {
public:
    explicit RecordingPrintSurface(HvDeviceMetrics metrics) : m_metrics(metrics) {}

    HvDeviceMetrics Metrics() const override { return m_metrics; }
    int CreateFont(int height, bool bold, const std::string& face) override
    {
        fonts.push_back({height, bold, face});
        return static_cast<int>(fonts.size()) - 1;
    }
    HvFontMetrics SelectFont(int font) override
    {
        m_selected = font;
        return {fonts.at(font).height / 2, fonts.at(font).height};
    }
    int MeasureText(const std::string& text, const HvDeviceRect& box, unsigned flags) override
    {
        ++measures;
        return Lines(text, box, flags) * fonts.at(m_selected).height;
    }
    void DrawTextAt(int left, int top, const std::string& text) override
    {
        Record({RecordedDraw::Kind::TextAt, {left, top, left, top}, text, 0, fonts.at(m_selected)});
    }
    void DrawTextInBox(const HvDeviceRect& box, const std::string& text, unsigned flags) override
    {
        Record({RecordedDraw::Kind::TextInBox, box, text, flags, fonts.at(m_selected)});
    }
    std::optional<HvImageSize> LoadImage(const std::string& bytes) override
    {
        HvImageSize size;
        m_loaded = std::sscanf(bytes.c_str(), "IMG %dx%d", &size.width, &size.height) == 2;
        if (!m_loaded)
            return std::nullopt;
        return size;
    }
    void DrawImage(const HvDeviceRect& target) override
    {
        if (m_loaded)
            Record({RecordedDraw::Kind::Image, target, {}, 0, {}});
    }

    std::vector<RecordedFont> fonts; // in creation order
    int measures = 0;
    std::vector<std::vector<RecordedDraw>> pages; // drawings before the first page go nowhere

private:
    // Characters (UTF-8 sequences) per line: as many average widths as the box holds, at least one.
    int Lines(const std::string& text, const HvDeviceRect& box, unsigned flags) const
    {
        if (text.empty())
            return 0;
        if (flags & kTextSingleLine)
            return 1;
        const int average = std::max(1, fonts.at(m_selected).height / 2);
        const int perLine = std::max(1, box.Width() / average);
        int lines = 0;
        int inLine = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                continue;
            if (text[i] == '\n') {
                ++lines;
                inLine = 0;
                continue;
            }
            if (inLine == perLine) {
                ++lines;
                inLine = 0;
            }
            ++inLine;
        }
        return lines + (inLine > 0 ? 1 : 0);
    }
    void Record(RecordedDraw draw)
    {
        if (!pages.empty())
            pages.back().push_back(std::move(draw));
    }

    HvDeviceMetrics m_metrics;
    int m_selected = -1;
    bool m_loaded = false;
};

struct RecordedDocument {
    std::string printer;
    PrinterDefaults defaults;
    PrintJobOptions options;
    std::string title;
    bool ended = false;
    std::shared_ptr<RecordingPrintSurface> surface; // its pages and fonts

    const std::vector<std::vector<RecordedDraw>>& Pages() const { return surface->pages; }
};

class RecordingPrintDevice final : public IHvPrintDevice {
public:
    std::unique_ptr<IHvPrintDocument> Begin(const std::string& printer, const PrinterDefaults& defaults,
                                            const PrintJobOptions& options, const std::string& title) override
    {
        if (!canBegin)
            return nullptr;
        documents.push_back(
            {printer, defaults, options, title, false, std::make_shared<RecordingPrintSurface>(metrics)});
        return std::make_unique<Document>(*this, documents.size() - 1);
    }

    // A4 at 600 dpi with a 3 mm margin each side and a 100-unit top offset.
    HvDeviceMetrics metrics{600, 600, 4960, 100, 204};
    bool canBegin = true;
    int pagesThatStart = 1'000'000;
    bool endSucceeds = true;
    std::vector<RecordedDocument> documents;

private:
    class Document final : public IHvPrintDocument {
    public:
        Document(RecordingPrintDevice& device, size_t index) : m_device(device), m_index(index) {}
        IHvPrintSurface& Surface() override { return *Record().surface; }
        bool StartPage() override
        {
            if (m_device.pagesThatStart-- <= 0)
                return false;
            Record().surface->pages.emplace_back();
            return true;
        }
        bool End() override
        {
            Record().ended = true;
            return m_device.endSucceeds;
        }

    private:
        RecordedDocument& Record() { return m_device.documents.at(m_index); }

        RecordingPrintDevice& m_device;
        size_t m_index;
    };
};
