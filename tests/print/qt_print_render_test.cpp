// A layout drawn by the Qt print device into its PDF, read back with poppler: texts, fonts and
// pixels where the layout puts them (within 1 mm), on A4 with 5 mm margins at 600 dpi.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "common/hv_base64.h"
#include "pdf_probe.h"
#include "support/recording_message_box.h"
#include "support/recording_print_system.h"
#include "print/hv_layout_print_job.h"
#include "print/hv_qt_print_device.h"
#include "print/hv_qt_print_surface.h"

namespace {

// A BMP header that announces 40000 × 40000 pixels and carries none.
std::string Base64HugeBmp()
{
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&header](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, 40000);
    put32(22, 40000);
    header[26] = 1;
    header[28] = 24;
    std::string out;
    Base64Encode(header, sizeof header, out);
    return out;
}

class QtPrintRender : public testing::Test {
protected:
    // Prints `layout` and keeps the PDF that went to the queue; its path, or empty text.
    QString Print(const std::string& layout, const std::string& title = kDefaultPrintTitle)
    {
        const QString kept = folder.filePath(QStringLiteral("printed.pdf"));
        system.defaults = PrinterDefaults{20990, 29704, 500, 500, 500, 500, 600};
        system.onSubmit = [kept](const RecordingPrintSystem::Submission& s) {
            QFile::copy(QString::fromStdString(s.path), kept);
        };
        HvQtPrintDevice device(system);
        const auto outcome = RunLayoutJob({layout, 0, 0, title}, system, device, boxes, [](const std::string&) {});
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(boxes.Shown().empty());
        return QFile::exists(kept) ? kept : QString();
    }

    QTemporaryDir folder;
    RecordingPrintSystem system;
    RecordingMessageBox boxes;
};

TEST_F(QtPrintRender, TextsFontsAndImagesLandInTheirMillimetreBoxes)
{
    const std::string layout =
        R"([[)"
        R"({"x":20,"y":30,"imagetype":"base64","width":40,"height":20,"text":")" +
        Base64Image(Qt::red, {200, 100}, "PNG") +
        R"("},)"
        R"({"x":20,"y":60,"imagetype":"base64","width":60,"text":")" +
        Base64Image(Qt::blue, {300, 150}, "JPEG") +
        R"("},)"
        R"({"x":100,"y":30,"imagetype":"base64","text":"bm90IGFuIGltYWdl"},)"
        R"({"x":100,"y":30,"imagetype":"base64","width":10,"height":10,"text":")" +
        Base64HugeBmp() +
        R"("},)"
        R"({"x":20,"y":100,"width":60,"height":20,"fontheight":5,"text":"中文排版测试宋体文字在框内自动换行"},)"
        R"({"x":20,"y":130,"width":100,"height":10,"fontheight":4,"align":"right","text":"RightAligned"},)"
        R"({"x":20,"y":150,"fontheight":4,"bold":1,"text":"AtThePoint"})"
        R"(]])";
    const QString pdf = Print(layout);
    ASSERT_FALSE(pdf.isEmpty());

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("中文排版测试"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RightAligned"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AtThePoint"))) << text.toStdString();
    const QString fonts = PdfFonts(pdf);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("UMing.*\\byes\\b")))) << fonts.toStdString();

    const QImage page = PdfPage(pdf, 1, 150);
    ASSERT_FALSE(page.isNull());
    ExpectBox(InkBox(page, 150, Red), QRectF(QPointF(20, 30), QPointF(60, 50)));
    // 300 × 150 pixels at 60 mm wide are 30 mm high.
    ExpectBox(InkBox(page, 150, Blue), QRectF(QPointF(20, 60), QPointF(80, 90)));

    int seen = 0;
    for (const PdfWord& word : PdfWords(pdf, 1)) {
        if (word.text.startsWith(QStringLiteral("中文"))) {
            ++seen;
            // Wrapped inside its 60 × 20 mm box, which starts half a character left of 20 mm.
            EXPECT_GE(word.box.left(), 18.5);
            EXPECT_LE(word.box.right(), 80.5);
            EXPECT_GE(word.box.top(), 99.5);
            EXPECT_LE(word.box.bottom(), 120.5);
        } else if (word.text == QStringLiteral("RightAligned")) {
            ++seen;
            EXPECT_NEAR(word.box.right(), 120, 1.5);
            EXPECT_GE(word.box.top(), 129.5);
        } else if (word.text == QStringLiteral("AtThePoint")) {
            ++seen;
            EXPECT_NEAR(word.box.left(), 20, 1.5);
            EXPECT_NEAR(word.box.top(), 150, 1.0);
        }
    }
    EXPECT_EQ(seen, 3);
}

bool Dark(QRgb p)
{
    return qGray(p) < 128;
}

TEST_F(QtPrintRender, VerticalAlignmentMovesSingleLinesOnlyAndBoxesClip)
{
    const QString pdf =
        Print(R"([[)"
              R"({"x":20,"y":20,"width":60,"height":20,"fontheight":4,"align":"bottom","text":"BottomWord"},)"
              R"({"x":20,"y":50,"width":60,"height":20,"fontheight":4,"align":"vcenter","text":"VCenterWord"},)"
              R"({"x":20,"y":80,"width":20,"height":10,"fontheight":4,"align":"vcenter",)"
              R"("text":"ClippedClippedClippedClippedClipped"})"
              R"(]])");
    ASSERT_FALSE(pdf.isEmpty());
    int seen = 0;
    for (const PdfWord& word : PdfWords(pdf, 1)) {
        if (word.text == QStringLiteral("BottomWord")) {
            ++seen;
            // A wrapped text ignores bottom alignment: it stays at the top of its box.
            EXPECT_NEAR(word.box.top(), 20, 1.0);
        } else if (word.text == QStringLiteral("VCenterWord")) {
            ++seen;
            // The 4 mm line's top moves 8 mm down, then it is centred in the 12 mm left: 62 mm.
            EXPECT_NEAR(word.box.top(), 62, 1.0);
        }
    }
    EXPECT_EQ(seen, 2);
    // The long line is cut at its box's right edge (40 mm, less half a character).
    const QImage page = PdfPage(pdf, 1, 150);
    const double pxPerMm = 150 / 25.4;
    const QRect band(0, static_cast<int>(78 * pxPerMm), page.width(), static_cast<int>(14 * pxPerMm));
    const QRectF ink = InkBox(page.copy(band), 150, Dark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right(), 40.2);
    EXPECT_GE(ink.right(), 37);
}

TEST_F(QtPrintRender, HugeSizesFromThePageFinish)
{
    const QString pdf =
        Print(R"([[)"
              R"({"x":1,"y":1,"fontheight":2147483647,"text":"A"},)"
              R"({"x":1,"y":1,"fontheight":2147483647,"width":2147483647,"height":2147483647,"text":"B"},)"
              R"({"x":-2147483648,"y":2147483647,"width":-2147483648,"height":-2147483648,"text":"C"},)"
              R"({"x":10,"y":10,"text":"AfterThem"})"
              R"(]])");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("AfterThem")));
}

TEST_F(QtPrintRender, LandscapeAndDuplexReachTheQueueAndThePage)
{
    const QString pdf = Print(R"([[{"x":10,"y":10,"text":"Landscape","orientation":"LANDSCAPE","duplex":1}],
                                  [{"x":10,"y":10,"text":"Second"}]])",
                              "成绩单");
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(system.submissions.size(), 1u);
    EXPECT_EQ(system.submissions[0].title, "成绩单");
    EXPECT_EQ(system.submissions[0].printer, "PDF");
    EXPECT_EQ(system.submissions[0].options, (PrintJobOptions{PrintOrientation::Landscape, PrintDuplex::ShortEdge}));
    const QImage first = PdfPage(pdf, 1, 50);
    EXPECT_GT(first.width(), first.height());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Second")));
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    // The PDF file was the queue's to take: none is left behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(system.submissions[0].path)));
}

// One limit for pictures, the reader's: one whose decoded form would exceed it is not decoded (and
// draws nothing, as a bad picture does); one just within it is.
TEST(QtPrintSurface, PicturesBeyondTheReadersLimitAreNotDecoded)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("limit.pdf")));
    QPainter painter(&printer);
    HvQtPrintSurface surface(painter, printer);
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    ASSERT_GT(limit, 0);
    // 32-bit pixels, as a PNG without alpha decodes.
    const int within = static_cast<int>(std::sqrt(double(limit) / 4)) - 1;
    const struct {
        int side;
        bool decoded;
    } rows[] = {{within, true}, {within + 2, false}};
    for (const auto& row : rows) {
        QImage image(row.side, row.side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        image = QImage();
        const auto size = surface.LoadImage(png.toStdString());
        EXPECT_EQ(size.has_value(), row.decoded) << row.side;
        if (size)
            surface.DrawImage({0, 0, 10, 10});
    }
}

} // namespace
