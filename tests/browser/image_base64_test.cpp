/*
 * Checks how an image file becomes base64 text. ScaledImageSize shrinks only images wider than
 * 900. LoadImageAsBase64 writes PNG content as PNG and other content as JPEG, so a test decodes
 * the text back to bytes, checks their leading signature and reads the image size. The fixture
 * writes solid blue images of a chosen format into a temporary directory that is removed with the
 * fixture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "browser/hv_image_base64.h"
#include "common/hv_base64.h"

namespace {

TEST(ImageScaling, WideImagesBecomeExactly900Wide)
{
    // Heights scale by 900/width and round down, but never below 1. For example, 1000x333 gives
    // 333 * 0.9 = 299.7, which becomes 299, and 2700x2 gives 0.67, which becomes 1. Height is
    // never capped: a 900x3000 image is kept whole.
    const std::pair<QSize, QSize> table[] = {
        {{1800, 1200}, {900, 600}}, {{900, 3000}, {900, 3000}}, {{3000, 1000}, {900, 300}}, {{1000, 333}, {900, 299}},
        {{901, 1}, {900, 1}},       {{100000, 3}, {900, 1}},    {{1, 1}, {1, 1}},           {{2700, 2}, {900, 1}},
    };
    for (const auto& [from, to] : table)
        EXPECT_EQ(ScaledImageSize(from), to) << from.width() << "x" << from.height();
}

class ImageBase64 : public ::testing::Test {
protected:
    // Fails the test but still returns the path when saving fails, so the caller goes on and fails
    // on the decoded result.
    std::string Save(const char* name, const char* format, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.path() + u'/' + QString::fromUtf8(name);
        EXPECT_TRUE(image.save(path, format));
        return path.toStdString();
    }
    // Returns the raw bytes through the pointer so that callers can check the format signature,
    // which QImage itself does not keep.
    static QImage Decode(const std::string& base64, QByteArray* bytes)
    {
        std::string raw;
        Base64Decode(base64, raw);
        *bytes = QByteArray::fromStdString(raw);
        return QImage::fromData(*bytes);
    }
    QTemporaryDir dir;
};

TEST_F(ImageBase64, KeepsTheFormatAndScales)
{
    QByteArray bytes;
    QImage png = Decode(LoadImageAsBase64(Save("wide.png", "PNG", {1800, 1200})), &bytes);
    // The PNG file signature proves the output kept the input's format.
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_EQ(png.size(), QSize(900, 600));

    QImage jpeg = Decode(LoadImageAsBase64(Save("tall.jpg", "JPG", {900, 3000})), &bytes);
    // FF D8 is the JPEG start-of-image marker.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(jpeg.size(), QSize(900, 3000));
}

TEST_F(ImageBase64, BitmapsArriveAsJpegAndTheNameDoesNotDecide)
{
    QByteArray bytes;
    const QImage fromBmp = Decode(LoadImageAsBase64(Save("a.bmp", "BMP", {20, 10})), &bytes);
    // Bitmap input is written out as JPEG, at the same size.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(fromBmp.size(), QSize(20, 10));

    // A PNG named .jpg is still a PNG.
    Decode(LoadImageAsBase64(Save("named.jpg", "PNG", {5, 5})), &bytes);
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
}

TEST_F(ImageBase64, WhatCannotBeLoadedGivesEmptyText)
{
    EXPECT_EQ(LoadImageAsBase64(dir.path().toStdString() + "/missing.png"), "");
    // A directory path also yields empty text, not an error.
    EXPECT_EQ(LoadImageAsBase64(dir.path().toStdString()), "");
    QFile text(dir.path() + QStringLiteral("/t.png"));
    text.open(QIODevice::WriteOnly);
    text.write("not an image");
    text.close();
    EXPECT_EQ(LoadImageAsBase64(text.fileName().toStdString()), "");
}

} // namespace
