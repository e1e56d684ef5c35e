#include "bridge/hv_combine_url.h"

#include <QUrl>

#include <optional>

namespace {

int DefaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return -1;
}

bool IsSpecial(const QString& scheme)
{
    return DefaultPort(scheme) != -1 || scheme == QLatin1String("file");
}

// The scheme of `text` when it starts with one ("x:"), else empty.
QString LeadingScheme(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !text.at(0).isLetter() || text.at(0).unicode() > 0x7f)
        return {};
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() > 0x7f ||
            !(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return {};
    }
    return text.left(colon).toLower();
}

QString Cleaned(std::string_view relative)
{
    QString text = QString::fromUtf8(relative.data(), static_cast<qsizetype>(relative.size()));
    text.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Back-slashes before the query or fragment are path separators in special URLs.
QString WithSlashes(QString text)
{
    qsizetype stop = text.size();
    for (QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0 && at < stop)
            stop = at;
    }
    for (qsizetype i = 0; i < stop; ++i)
        if (text.at(i) == QLatin1Char('\\'))
            text[i] = QLatin1Char('/');
    return text;
}

std::string Finished(QUrl url)
{
    if (!url.isValid() || url.isRelative())
        return {};
    url = url.adjusted(QUrl::NormalizePathSegments);
    const int defaultPort = DefaultPort(url.scheme());
    if (defaultPort != -1 && url.port() == defaultPort)
        url.setPort(-1);
    if (IsSpecial(url.scheme()) && url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    if (!url.isValid())
        return {};
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// The query of `text` as written, without its "?"; none when it has no query.
std::optional<QString> QueryOf(const QString& text)
{
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark < 0 || (hash >= 0 && hash < mark))
        return std::nullopt;
    return text.mid(mark + 1, hash < 0 ? -1 : hash - mark - 1);
}

// `url` with its query as the page wrote it, encoded only where a browser encodes a query: control
// characters, space, '"', '<', '>', '\'' and what is not ASCII. A '%' that starts no escape and
// characters such as "{}|^" stay as they are.
std::string WithQueryAsGiven(std::string url, const std::optional<QString>& query)
{
    const size_t mark = url.find('?');
    if (url.empty() || !query || mark == std::string::npos)
        return url;
    const size_t hash = url.find('#', mark);
    std::string encoded;
    for (const char c : query->toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\'') {
            static const char kHex[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xf];
        } else {
            encoded += c;
        }
    }
    return url.substr(0, mark + 1) + encoded + (hash == std::string::npos ? std::string() : url.substr(hash));
}

} // namespace

std::string CombineUrl(std::string_view relative, std::string_view base)
{
    QString reference = Cleaned(relative);
    const QUrl baseUrl(QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())).trimmed());
    const bool baseUsable = baseUrl.isValid() && !baseUrl.isRelative();

    QString scheme = LeadingScheme(reference);
    if (!scheme.isEmpty() && IsSpecial(scheme))
        reference = WithSlashes(reference);
    // "http:page" against an http base is a relative reference, as in a browser.
    if (baseUsable && !scheme.isEmpty() && scheme == baseUrl.scheme() && IsSpecial(scheme) &&
        !reference.mid(scheme.size() + 1).startsWith(QLatin1Char('/'))) {
        reference = reference.mid(scheme.size() + 1);
        scheme.clear();
    }
    if (!scheme.isEmpty())
        return WithQueryAsGiven(Finished(QUrl(reference)), QueryOf(reference));

    if (!baseUsable)
        return {};
    if (IsSpecial(baseUrl.scheme()))
        reference = WithSlashes(reference);
    // A base without an authority and a rooted path (about:blank, data:, mailto:) cannot hold
    // relative references, only a new fragment.
    const bool opaque = !baseUrl.path().startsWith(QLatin1Char('/')) && baseUrl.authority().isEmpty();
    if (opaque && !reference.startsWith(QLatin1Char('#')))
        return {};
    // The query comes from the reference, or from the base when the reference has none to give.
    const QString baseText = QString::fromUtf8(base.data(), static_cast<qsizetype>(base.size())).trimmed();
    const std::optional<QString> query =
        reference.isEmpty() || reference.startsWith(QLatin1Char('#')) ? QueryOf(baseText) : QueryOf(reference);
    // An empty reference names the base document itself.
    if (reference.isEmpty())
        return WithQueryAsGiven(Finished(baseUrl.adjusted(QUrl::RemoveFragment)), query);
    const QUrl referenceUrl(reference);
    if (!referenceUrl.isValid())
        return {};
    return WithQueryAsGiven(Finished(baseUrl.resolved(referenceUrl)), query);
}
