#include "print/hv_qt_print_surface.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "print/hv_print_fonts.h"

// The lines of a text as the surface measures and draws it: broken at words, a word too long for
// the width broken anywhere, and at the text's own line breaks; or one line.
class HvQtPrintSurface::TextLines {
public:
    TextLines(const std::string& text, const QFont& font, QPaintDevice* device, qreal width, bool singleLine)
        : m_layout(Prepare(QString::fromStdString(text), singleLine), font, device)
    {
        QTextOption option;
        option.setWrapMode(singleLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        if (!m_layout.text().isEmpty())
            for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine())
                line.setLineWidth(singleLine ? 1e9 : std::max<qreal>(width, 0));
        m_layout.endLayout();
    }

    int Count() const { return m_layout.lineCount(); }

    // Each line with the top of its cell at top + i × cell, aligned in [left, right) by `flags`.
    void Draw(QPainter& painter, qreal left, qreal right, qreal top, int cell, unsigned flags) const
    {
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QTextLine line = m_layout.lineAt(i);
            qreal x = left;
            if (flags & kTextRight)
                x = right - line.naturalTextWidth();
            else if (flags & kTextCenter)
                x = left + (right - left - line.naturalTextWidth()) / 2;
            line.draw(&painter, QPointF(x - line.x(), top + i * cell - line.y()));
        }
    }

private:
    static QString Prepare(QString text, bool singleLine)
    {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), singleLine ? QChar(QLatin1Char(' ')) : QChar(QChar::LineSeparator));
        return text;
    }

    QTextLayout m_layout;
};

HvQtPrintSurface::HvQtPrintSurface(QPainter& painter, QPrinter& printer) : m_painter(painter), m_printer(printer) {}

HvDeviceMetrics HvQtPrintSurface::Metrics() const
{
    HvDeviceMetrics metrics;
    metrics.dpiX = m_printer.resolution();
    metrics.dpiY = m_printer.resolution();
    metrics.physicalWidth = static_cast<int>(m_printer.paperRect(QPrinter::DevicePixel).width());
    metrics.physicalOffsetY = static_cast<int>(m_printer.pageRect(QPrinter::DevicePixel).top());
    metrics.horzSizeMm = static_cast<int>(m_printer.pageRect(QPrinter::Millimeter).width());
    return metrics;
}

int HvQtPrintSurface::CreateFont(int height, bool bold, const std::string& face)
{
    QStringList families;
    for (const std::string& family : FontFamiliesFor(face))
        families << QString::fromStdString(family);
    QFont font;
    font.setFamilies(families);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferOutline);
    // A Qt pixel size is the em, smaller than the cell that the height means: scale by the cell
    // of a reference size, rounding down so that a line never takes more than its cell.
    constexpr int kReference = 1000;
    font.setPixelSize(kReference);
    const qreal referenceCell = QFontMetricsF(font, &m_printer).height();
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(height * kReference / referenceCell))));
    const QFontMetricsF metrics(font, &m_printer);
    m_fonts.push_back({font, HvFontMetrics{static_cast<int>(metrics.averageCharWidth()), std::max(height, 1)}});
    return static_cast<int>(m_fonts.size()) - 1;
}

HvFontMetrics HvQtPrintSurface::SelectFont(int font)
{
    m_selected = font;
    m_painter.setFont(m_fonts.at(font).font);
    return m_fonts.at(font).metrics;
}

HvQtPrintSurface::~HvQtPrintSurface() = default;

const HvQtPrintSurface::TextLines& HvQtPrintSurface::LinesOf(const std::string& text, int width, bool singleLine)
{
    // Drawing follows the measuring of the same text in a box of the same width.
    const LinesKey key{text, m_selected, width, singleLine};
    if (!m_lines || !(m_linesKey == key)) {
        m_lines = std::make_unique<TextLines>(text, m_fonts.at(m_selected).font, &m_printer, width, singleLine);
        m_linesKey = key;
    }
    return *m_lines;
}

int HvQtPrintSurface::MeasureText(const std::string& text, const HvDeviceRect& box, unsigned flags)
{
    return LinesOf(text, box.Width(), flags & kTextSingleLine).Count() * m_fonts.at(m_selected).metrics.height;
}

void HvQtPrintSurface::DrawTextAt(int left, int top, const std::string& text)
{
    const Font& font = m_fonts.at(m_selected);
    LinesOf(text, 0, true).Draw(m_painter, left, left, top, font.metrics.height, kTextLeft);
}

void HvQtPrintSurface::DrawTextInBox(const HvDeviceRect& box, const std::string& text, unsigned flags)
{
    const Font& font = m_fonts.at(m_selected);
    const bool singleLine = flags & kTextSingleLine;
    const TextLines& lines = LinesOf(text, box.Width(), singleLine);
    qreal top = box.top;
    // Vertical alignment moves single lines only.
    if (singleLine && (flags & kTextVCenter))
        top += (box.Height() - font.metrics.height) / 2;
    else if (singleLine && (flags & kTextBottom))
        top = box.bottom - font.metrics.height;
    m_painter.save();
    m_painter.setClipRect(QRect(box.left, box.top, box.Width(), box.Height()));
    lines.Draw(m_painter, box.left, box.right, top, font.metrics.height, flags);
    m_painter.restore();
}

std::optional<HvImageSize> HvQtPrintSurface::LoadImage(const std::string& bytes)
{
    m_image = QImage();
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader refuses a picture over its allocation limit from the header's size.
    if (!reader.read(&m_image) || m_image.isNull())
        return std::nullopt;
    return HvImageSize{m_image.width(), m_image.height()};
}

void HvQtPrintSurface::DrawImage(const HvDeviceRect& target)
{
    if (m_image.isNull())
        return;
    m_painter.drawImage(QRectF(target.left, target.top, target.Width(), target.Height()), m_image,
                        QRectF(m_image.rect()));
    m_image = QImage();
}
