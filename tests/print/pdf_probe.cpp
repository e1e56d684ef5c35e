/*
 * Runs poppler's command-line tools on a PDF and turns their output into Qt values: text, font
 * lists, word boxes in millimetres and rendered pages. InkBox scans a rendered page for pixels
 * that a colour test accepts, and Base64Image makes the plain images that test layouts embed.
 * Every tool call goes through RunTool, so a failed tool shows up as empty text, no words or a
 * null image.
 */
#include "pdf_probe.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/hv_base64.h"

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 72 points make 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72;

} // namespace

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit code all give an empty string.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString PdfFonts(const QString& pdf)
{
    return RunTool(QStringLiteral("pdffonts"), {pdf});
}

std::vector<PdfWord> PdfWords(const QString& pdf, int page)
{
    // -bbox prints HTML in which each word carries its box in points. Giving -f and -l the same
    // number limits the output to that page.
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Points become millimetres. yMin is measured from the top, which matches the top-left
        // origin of PdfWord.
        const QPointF topLeft(m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint);
        const QPointF bottomRight(m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint);
        words.push_back({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

QImage PdfPage(const QString& pdf, int page, int dpi)
{
    // The folder and the PNG in it are removed when folder goes out of scope, so the image is
    // loaded before returning.
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    // -singlefile writes prefix.png with no page-number suffix. If the tool fails the file is
    // missing, and the QImage is null.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QRectF InkBox(const QImage& page, int dpi, bool (*match)(QRgb))
{
    // The box starts inverted so the first matching pixel sets all four edges. right still at -1
    // means no pixel matched.
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (match(page.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    const double mm = 25.4 / dpi;
    // The +1 takes in the whole of the last pixel. At 150 dpi a pixel is 25.4/150 ≈ 0.169 mm, so
    // pixels 0 to 149 span 0 to 25.4 mm.
    return QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
}

std::string Base64Image(QColor colour, QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    std::string out;
    // The encoder takes the bytes as unsigned with a 32-bit length.
    Base64Encode(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint32_t>(bytes.size()),
                 out);
    return out;
}

bool Red(QRgb p)
{
    // These bounds leave room for the colour shifts of encoding and rendering, while white paper
    // and black text fail them.
    return qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) < 70;
}

bool Blue(QRgb p)
{
    return qBlue(p) > 180 && qRed(p) < 70 && qGreen(p) < 70;
}

void ExpectBox(const QRectF& actual, const QRectF& expected, double toleranceMm)
{
    EXPECT_NEAR(actual.left(), expected.left(), toleranceMm) << "left";
    EXPECT_NEAR(actual.top(), expected.top(), toleranceMm) << "top";
    EXPECT_NEAR(actual.right(), expected.right(), toleranceMm) << "right";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), toleranceMm) << "bottom";
}
