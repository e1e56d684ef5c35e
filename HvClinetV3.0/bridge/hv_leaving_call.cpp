#include "bridge/hv_leaving_call.h"

#include "bridge/hv_leave_tokens.h"

#include <QJsonValue>
#include <QUrl>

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

constexpr int kTokenLength = 32;

const QUrl& Address()
{
    static const QUrl address(QString::fromLatin1(kHvLeavingCallAddress));
    return address;
}

bool IsTokenText(const QString& text)
{
    if (text.size() != kTokenLength)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool MayRunWhileLeaving(const std::string& name)
{
    for (const LeavingFunction& f : kLeavingFunctions)
        if (name == f.name)
            return true;
    return false;
}

} // namespace

bool IsHvLeavingCallUrl(const QUrl& url)
{
    return url.host().compare(Address().host(), Qt::CaseInsensitive) == 0;
}

std::optional<HvLeavingCall> ParseHvLeavingCall(const QUrl& url)
{
    if (url.scheme() != Address().scheme() || url.host() != Address().host() || url.port() != Address().port() ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')) || !IsTokenText(path.mid(1)))
        return std::nullopt;
    const QByteArray json = QByteArray::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1());
    std::optional<HvBridgeCall> call = ParseHvBridgeCall(QString::fromUtf8(json));
    if (!call || !MayRunWhileLeaving(call->name))
        return std::nullopt;
    return HvLeavingCall{path.mid(1).toStdString(), std::move(*call)};
}

QJsonObject HvLeavingCallConfig()
{
    QJsonObject answers;
    for (const LeavingFunction& f : kLeavingFunctions)
        answers.insert(QLatin1String(f.name), f.answer ? QJsonValue(QLatin1String(f.answer)) : QJsonValue());
    return QJsonObject{
        {QStringLiteral("address"), QString::fromLatin1(kHvLeavingCallAddress)},
        {QStringLiteral("tokenCall"), QString::fromLatin1(kHvLeaveTokenCall)},
        {QStringLiteral("answers"), answers},
    };
}
