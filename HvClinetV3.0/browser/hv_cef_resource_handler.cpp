/*
 * Answers one scheme request from an in-memory body. The constructor opens the device read-only at
 * offset 0. readData then hands out slices from the current position until the body is spent.
 * MimeType looks the stored extension up in a fixed table. writeData always reports failure, so
 * the device can only be read.
 */
#include "browser/hv_cef_resource_handler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

struct MimeByExtension {
    std::string_view extension;
    const char* mimeType;
};

// ".htm" answers "text/htm", not "text/html": pages rely on the table as it is.
constexpr MimeByExtension kMimeTypes[] = {
    {".js", "application/javascript"},
    {".css", "text/css"},
    {".gif", "image/gif"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".html", "text/html"},
    {".htm", "text/htm"},
    {".ttf", "application/x-font-truetype"},
    {".woff", "application/x-font-woff"},
    {".woff2", "application/x-font-woff2"},
    {".svg", "image/svg+xml"},
    {".otf", "application/x-font-opentype"},
    {".eot", "application/vnd.ms-fontobject"},
};

} // namespace

HvCefResourceHandler::HvCefResourceHandler(QByteArray body, std::string extension, QObject* parent)
    : QIODevice(parent),
      m_body(std::move(body)),
      m_extension(std::move(extension))
{
    ProcessRequest();
}

void HvCefResourceHandler::ProcessRequest()
{
    if (isOpen())
        close();
    // Unbuffered: every read reaches readData with the reader's own size.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

const char* HvCefResourceHandler::MimeTypeForExtension(std::string_view extension)
{
    // The match is linear, exact and case-sensitive: ".PNG", "png" or an empty extension finds
    // nothing and falls through to octet-stream.
    for (const MimeByExtension& entry : kMimeTypes) {
        if (entry.extension == extension)
            return entry.mimeType;
    }
    return "application/octet-stream";
}

QByteArray HvCefResourceHandler::MimeType() const
{
    return MimeTypeForExtension(m_extension);
}

qint64 HvCefResourceHandler::readData(char* data, qint64 maxSize)
{
    // QIODevice advances pos() by each returned count. For example, a 10-byte body read at offset
    // 8 with maxSize 4 copies 2 bytes; the next call, at offset 10, returns 0 to signal the end.
    const qint64 offset = pos();
    if (offset >= m_body.size())
        return 0;
    const qint64 n = std::min(maxSize, m_body.size() - offset);
    std::memcpy(data, m_body.constData() + offset, static_cast<size_t>(n));
    return n;
}
