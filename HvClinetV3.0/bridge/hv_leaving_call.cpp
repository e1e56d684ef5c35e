/*
 * Checks and reassembles the beacons that carry leaving calls. ParseHvLeavingBeacon accepts only
 * the exact leaving-call address, with a token path for a whole call or a token, id, index and
 * count path for a part. HvLeavingCallParts gathers parts until a call is whole.
 * ParseHvLeavingCallText decodes the text and admits only the functions in kLeavingFunctions.
 * IsFromGrantedDocument compares the request's initiator and first party with the token's grant.
 * HvLeavingCallConfig gives the binding the same table and limits, so both sides use them alike.
 */
#include "bridge/hv_leaving_call.h"

#include "bridge/hv_leave_tokens.h"

#include <QJsonValue>
#include <QUrl>

#include <algorithm>

namespace {

struct LeavingFunction {
    const char* name;
    const char* answer; // what the page gets, null for undefined
};

// Calls that give the page nothing it could wait for: a stored value, a request whose outcome
// arrives (if the page is still there) in its callback.
constexpr LeavingFunction kLeavingFunctions[] = {
    {"setStorageValue", "ok"},
    {"nativeAjax", nullptr},
};

// Matches what NewToken produces: 32 lowercase hex digits.
constexpr int kTokenLength = 32;
constexpr int kMaxCallIdLength = 64;

const QUrl& Address()
{
    static const QUrl address(QString::fromLatin1(kHvLeavingCallAddress));
    return address;
}

bool IsLowerHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

bool IsTokenText(QStringView text)
{
    return text.size() == kTokenLength && std::all_of(text.begin(), text.end(), IsLowerHex);
}

bool IsCallId(QStringView text)
{
    // One to 64 characters, each a digit, a lowercase letter or a hyphen.
    return !text.isEmpty() && text.size() <= kMaxCallIdLength && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               c == QLatin1Char('-');
    });
}

// A part's index or count: decimal digits without a leading zero.
std::optional<int> Number(QStringView text)
{
    // One or two digits, so "0" to "99"; "07" and empty text are refused.
    if (text.isEmpty() || text.size() > 2 || (text.size() > 1 && text.front() == QLatin1Char('0')) ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    return text.toInt();
}

bool MayRunWhileLeaving(const std::string& name)
{
    for (const LeavingFunction& f : kLeavingFunctions)
        if (name == f.name)
            return true;
    return false;
}

// Scheme, host and port, with the scheme's default port written out.
QString OriginKey(const QUrl& url)
{
    const int defaultPort = url.scheme() == QLatin1String("https")  ? 443
                            : url.scheme() == QLatin1String("http") ? 80
                                                                    : -1;
    return url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded) + QLatin1Char(':') +
           QString::number(url.port(defaultPort));
}

// Whether `url` is of the site `site` names: the same scheme, and the same host or one under it
// (the engine names a site by its registrable domain).
bool IsOfSite(const QUrl& url, const QUrl& site)
{
    const QString host = url.host(QUrl::FullyEncoded);
    const QString siteHost = site.host(QUrl::FullyEncoded);
    // The leading dot keeps "notexample.com" from matching "example.com", while "shop.example.com"
    // matches.
    return !siteHost.isEmpty() && url.scheme() == site.scheme() &&
           (host == siteHost || host.endsWith(QLatin1Char('.') + siteHost));
}

} // namespace

bool IsHvLeavingCallUrl(const QUrl& url)
{
    // Looser than ParseHvLeavingBeacon: any scheme, port or path to this host counts, and the host
    // is compared case-insensitively.
    return url.host().compare(Address().host(), Qt::CaseInsensitive) == 0;
}

std::optional<HvLeavingBeacon> ParseHvLeavingBeacon(const QUrl& url)
{
    // Any difference from the address in scheme, host or port, or any user info, rejects the URL.
    if (url.scheme() != Address().scheme() || url.host() != Address().host() || url.port() != Address().port() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // "/<token>" gives one segment and a whole call, and "/<token>/<id>/<index>/<count>" gives
    // four; any other count, a trailing slash included, is refused.
    const QList<QStringView> segments = QStringView(path).mid(1).split(QLatin1Char('/'));
    if (!IsTokenText(segments.front()))
        return std::nullopt;
    HvLeavingBeacon beacon;
    beacon.token = segments.front().toString().toStdString();
    // The query stays percent-encoded, and only a part's size is checked here.
    beacon.text = url.query(QUrl::FullyEncoded).toLatin1();
    if (segments.size() == 1)
        return beacon;
    if (segments.size() != 4 || !IsCallId(segments[1]))
        return std::nullopt;
    const std::optional<int> index = Number(segments[2]);
    const std::optional<int> count = Number(segments[3]);
    // Example: index 2 with count 3 is the last part, while count 1 or 9, or index 3 of 3, is
    // refused.
    if (!index || !count || *count < 2 || *count > HvLeavingBeacon::kMaxParts || *index >= *count ||
        beacon.text.size() > HvLeavingBeacon::kPartChars)
        return std::nullopt;
    beacon.callId = segments[1].toString().toStdString();
    beacon.index = *index;
    beacon.count = *count;
    return beacon;
}

std::optional<HvBridgeCall> ParseHvLeavingCallText(const QByteArray& text)
{
    // The text is percent-decoded and read as UTF-8 with no separate texts, so its strings must
    // carry their text in "v".
    std::optional<HvBridgeCall> call = ParseHvBridgeCall(QString::fromUtf8(QByteArray::fromPercentEncoding(text)));
    if (!call || !MayRunWhileLeaving(call->name))
        return std::nullopt;
    return call;
}

bool IsFromGrantedDocument(const HvLeaveGrant& grant, const QUrl& initiator, const QUrl& firstPartyUrl,
                           const QUrl& pageUrl)
{
    if (!initiator.isValid() || initiator.host().isEmpty() ||
        OriginKey(initiator) != OriginKey(QUrl(QString::fromStdString(grant.frameOrigin))))
        return false;
    const QUrl mainFrame(QString::fromStdString(grant.mainFrameUrl));
    // The page's current URL is tried when the main frame recorded in the grant is not of the
    // first party's site.
    return IsOfSite(mainFrame, firstPartyUrl) || (!pageUrl.isEmpty() && IsOfSite(pageUrl, firstPartyUrl));
}

bool HvLeavingCallParts::Holds(const HvLeavingBeacon& part) const
{
    const std::string key = part.token + '/' + part.callId;
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.key == key; });
}

std::optional<QByteArray> HvLeavingCallParts::Add(HvLeavingBeacon part)
{
    // The key joins token and call id, so ids need only be unique per token.
    const std::string key = part.token + '/' + part.callId;
    auto call = std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& c) { return c.key == key; });
    if (call == m_calls.end()) {
        // A new call starts with one empty slot per part, and its count as the number missing.
        m_calls.push_back(Call{key, std::vector<std::optional<QByteArray>>(part.count), part.count, 0});
        call = std::prev(m_calls.end());
    }
    // A part whose count differs from its call's, or that repeats an index already filled, is
    // dropped.
    if (static_cast<int>(call->parts.size()) != part.count || call->parts[part.index])
        return std::nullopt;
    const std::size_t chars = static_cast<std::size_t>(part.text.size());
    // A part that makes its call whole is let go at once; any other makes room for itself.
    for (auto oldest = m_calls.begin();
         call->missing > 1 && m_chars + chars > kMaxHeldChars && oldest != m_calls.end();) {
        // The call being filled is never evicted; others go from the front, oldest first, until
        // the new total fits.
        if (oldest == call) {
            ++oldest;
            continue;
        }
        m_chars -= oldest->chars;
        oldest = m_calls.erase(oldest);
    }
    m_chars += chars;
    call->chars += chars;
    call->parts[part.index] = std::move(part.text);
    if (--call->missing > 0)
        return std::nullopt;
    // Once missing reaches zero every slot is filled, so the parts join in index order.
    QByteArray whole;
    whole.reserve(static_cast<qsizetype>(call->chars));
    for (const std::optional<QByteArray>& text : call->parts)
        whole += *text;
    // The call's characters leave the held total along with it.
    m_chars -= call->chars;
    m_calls.erase(call);
    return whole;
}

QJsonObject HvLeavingCallConfig()
{
    // A null answer becomes JSON null, which stands for undefined.
    QJsonObject answers;
    for (const LeavingFunction& f : kLeavingFunctions)
        answers.insert(QLatin1String(f.name), f.answer ? QJsonValue(QLatin1String(f.answer)) : QJsonValue());
    return QJsonObject{
        {QStringLiteral("address"), QString::fromLatin1(kHvLeavingCallAddress)},
        {QStringLiteral("tokenCall"), QString::fromLatin1(kHvLeaveTokenCall)},
        {QStringLiteral("partChars"), HvLeavingBeacon::kPartChars},
        {QStringLiteral("maxParts"), HvLeavingBeacon::kMaxParts},
        {QStringLiteral("maxCalls"), static_cast<int>(HvLeaveTokens::kMaxCallsPerPage)},
        {QStringLiteral("answers"), answers},
    };
}
