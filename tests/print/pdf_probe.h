#pragma once
// Reads a printed PDF back with poppler's tools: its text, its fonts, the boxes of its words and a
// page as pixels; and the test images that the layouts carry.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

struct PdfWord {
    QString text;
    QRectF box; // in millimetres from the page's top-left corner
};

// The output of `program arguments...`; empty when it could not run or failed.
QString RunTool(const QString& program, const QStringList& arguments);
QString PdfText(const QString& pdf);  // pdftotext -layout
QString PdfFonts(const QString& pdf); // pdffonts
std::vector<PdfWord> PdfWords(const QString& pdf, int page);
// The page at `dpi` pixels per inch.
QImage PdfPage(const QString& pdf, int page, int dpi);
// The bounding box, in millimetres, of the pixels that `match` accepts; empty when none.
QRectF InkBox(const QImage& page, int dpi, bool (*match)(QRgb));

// A plain image of `colour` encoded in `format` ("PNG", "JPEG"), as base64.
std::string Base64Image(QColor colour, QSize size, const char* format);
// The pure red and blue of those images after encoding and rendering.
bool Red(QRgb pixel);
bool Blue(QRgb pixel);
// Each edge of `actual` within `toleranceMm` of `expected`'s.
void ExpectBox(const QRectF& actual, const QRectF& expected, double toleranceMm = 1.0);
