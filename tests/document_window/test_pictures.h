#pragma once
// Small pictures made at test time.

#include <QBuffer>
#include <QImage>

#include <string>

// A 2 x 2 picture in `format`, padded with zero bytes up to `padTo` bytes.
inline std::string EncodedPicture(const char* format, int padTo = 0)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (bytes.size() < padTo)
        bytes.append(padTo - bytes.size(), '\0');
    return bytes.toStdString();
}
