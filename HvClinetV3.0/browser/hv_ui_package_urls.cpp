/*
 * Maps web URLs to the internal hvui- schemes and back by adding or stripping kPrefix in front of
 * the scheme. Package entries are keyed by the MD5 of the encoded URL. An entry's bytes are
 * exposed as a QByteArray that shares them.
 */
#include "browser/hv_ui_package_urls.h"

#include "browser/hv_ui_package.h"
#include "common/hv_md5.h"

#include <QString>

namespace {

const QString kPrefix = QStringLiteral("hvui-");

} // namespace

std::string UiPackageKey(const QUrl& webUrl)
{
    const QByteArray text = webUrl.toEncoded();
    return HvMd5::Of(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

QUrl ToUiPackageUrl(const QUrl& webUrl)
{
    const QString scheme = webUrl.scheme();
    // Only http and https map: "https" becomes "hvui-https".
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    QUrl url = webUrl;
    url.setScheme(kPrefix + scheme);
    return url;
}

QUrl FromUiPackageUrl(const QUrl& packageUrl)
{
    const QString scheme = packageUrl.scheme();
    if (scheme != QLatin1String(kUiPackageHttpScheme) && scheme != QLatin1String(kUiPackageHttpsScheme))
        return {};
    QUrl url = packageUrl;
    // Strips the five characters of kPrefix: "hvui-https" gives "https".
    url.setScheme(scheme.mid(kPrefix.size()));
    return url;
}

QByteArray UiPackageBody(const HvUiPackageEntry& entry)
{
    const char* data = reinterpret_cast<const char*>(entry.Data());
    qsizetype size = static_cast<qsizetype>(entry.Size());
    // The size > 3 check means an entry holding only the three mark bytes is served as is, not as
    // empty.
    if (size > 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF) {
        data += 3;
        size -= 3;
    }
    // fromRawData shares the entry's bytes, so the result is valid only while the entry lives.
    return QByteArray::fromRawData(data, size);
}
