#include "bridge/hv_js_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

std::string HvJsValue::StringValue() const
{
    return kind == HvJsKind::String ? text : std::string();
}

int HvJsValue::IntValue() const
{
    if (kind == HvJsKind::Int)
        return static_cast<int>(number);
    if (kind == HvJsKind::UInt)
        return static_cast<int>(static_cast<std::uint32_t>(number));
    return 0;
}

bool HvJsValue::BoolValue() const
{
    return kind == HvJsKind::Bool && boolean;
}

bool HvJsValue::IsObject() const
{
    return kind == HvJsKind::Object || kind == HvJsKind::Array || kind == HvJsKind::Function;
}

namespace {

struct KindName {
    const char* tag;
    HvJsKind kind;
};

constexpr KindName kKinds[] = {
    {"undefined", HvJsKind::Undefined}, {"null", HvJsKind::Null},     {"bool", HvJsKind::Bool},
    {"int", HvJsKind::Int},             {"uint", HvJsKind::UInt},     {"double", HvJsKind::Double},
    {"string", HvJsKind::String},       {"object", HvJsKind::Object}, {"array", HvJsKind::Array},
    {"function", HvJsKind::Function},
};

// 2^53 - 1, JavaScript's Number.MAX_SAFE_INTEGER.
constexpr double kMaxSafeInteger = 9007199254740991.0;

bool IsIntegral(double value, double low, double high)
{
    return std::isfinite(value) && std::floor(value) == value && value >= low && value <= high;
}

HvJsValue OtherValue()
{
    HvJsValue value;
    value.kind = HvJsKind::Other;
    return value;
}

// A value the binding described; nested objects carry only their kind.
HvJsValue ReadValue(const QJsonValue& json, bool withProperties)
{
    HvJsValue value;
    const QJsonObject object = json.toObject();
    const QString tag = object.value(QLatin1String("t")).toString();
    value.kind = HvJsKind::Other;
    for (const KindName& k : kKinds)
        if (tag == QLatin1String(k.tag))
            value.kind = k.kind;

    const QJsonValue v = object.value(QLatin1String("v"));
    switch (value.kind) {
    case HvJsKind::Bool:
        value.boolean = v.toBool();
        break;
    case HvJsKind::Int:
        value.number = v.toDouble();
        if (!IsIntegral(value.number, -2147483648.0, 2147483647.0))
            value = OtherValue();
        break;
    case HvJsKind::UInt:
        value.number = v.toDouble();
        if (!IsIntegral(value.number, 0.0, 4294967295.0))
            value = OtherValue();
        break;
    case HvJsKind::Double:
        value.number = v.toDouble();
        break;
    case HvJsKind::String:
        value.text = v.toString().toStdString();
        break;
    case HvJsKind::Object:
    case HvJsKind::Array:
        if (withProperties) {
            for (const QJsonValue& entry : object.value(QLatin1String("p")).toArray()) {
                const QJsonArray pair = entry.toArray();
                value.properties.push_back({pair.at(0).toString().toStdString(), ReadValue(pair.at(1), false)});
            }
        }
        break;
    case HvJsKind::Function: {
        // A nested function has no id. A given id must be one the binding can have issued: a positive
        // integer that JavaScript counts exactly, so that it also converts to an integer safely.
        const QJsonValue id = object.value(QLatin1String("id"));
        if (id.isUndefined())
            break;
        if (!IsIntegral(id.toDouble(), 1.0, kMaxSafeInteger)) {
            value = OtherValue();
            break;
        }
        value.frame = object.value(QLatin1String("f")).toString().toStdString();
        value.frameOrigin = object.value(QLatin1String("o")).toString().toStdString();
        value.callbackId = static_cast<std::int64_t>(id.toDouble());
        break;
    }
    default:
        break;
    }
    return value;
}

} // namespace

std::optional<HvBridgeCall> ParseHvBridgeCall(const QString& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue name = root.value(QLatin1String("n"));
    const QJsonValue arguments = root.value(QLatin1String("a"));
    if (!name.isString() || !arguments.isArray())
        return std::nullopt;

    HvBridgeCall call;
    call.name = name.toString().toStdString();
    call.frameUrl = root.value(QLatin1String("u")).toString().toStdString();
    for (const QJsonValue& argument : arguments.toArray())
        call.arguments.push_back(ReadValue(argument, true));
    return call;
}

QString MakeHvBridgeAnswer(const std::optional<std::string>& result, const std::vector<std::int64_t>& keptCallbacks)
{
    QJsonObject answer;
    if (result)
        answer.insert(QLatin1String("r"), QString::fromStdString(*result));
    if (!keptCallbacks.empty()) {
        QJsonArray kept;
        for (std::int64_t id : keptCallbacks)
            kept.append(static_cast<double>(id));
        answer.insert(QLatin1String("k"), kept);
    }
    return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}
