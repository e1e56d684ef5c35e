/*
 * Reads an image file, shrinks it to at most 900 pixels wide, encodes it again into memory and
 * returns those bytes as base64 text.
 */
#include "browser/hv_image_base64.h"

#include "common/hv_base64.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

QSize ScaledImageSize(QSize size)
{
    constexpr int kMaxWidth = 900;
    if (size.width() <= kMaxWidth)
        return size;
    // The 64-bit product keeps the multiplication from overflowing; 1800×1000 becomes 900×500, and
    // 10000×5 becomes 900×1 through the minimum.
    const long long height = static_cast<long long>(size.height()) * kMaxWidth / size.width();
    return QSize(kMaxWidth, static_cast<int>(std::max(1LL, height)));
}

std::string LoadImageAsBase64(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    // The format comes from the file's content, so a file with the wrong extension keeps its real
    // format.
    QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QSize target = ScaledImageSize(image.size());
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    if (format == "bmp")
        format = "jpg";
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A failed or empty encoding gives empty text, as an unreadable file does.
    if (!writer.write(image) || bytes.isEmpty())
        return {};
    std::string text;
    Base64Encode(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint32_t>(bytes.size()),
                 text);
    return text;
}
