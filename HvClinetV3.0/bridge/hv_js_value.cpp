/*
 * Turns the binding's JSON description of a page call into an HvBridgeCall, and writes the JSON
 * answer back. ParseHvBridgeCall checks the root's "n" name and "a" arguments, then ReadValue maps
 * each argument's "t" tag to a kind and reads its "v" value. One TextsReader hands out the
 * separately sent string texts in the order the strings appear, arguments and their properties
 * alike. The call fails if a text is missing or one is left over. MakeHvBridgeAnswer writes the
 * answer by hand with AppendJsonString.
 */
#include "bridge/hv_js_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

const std::string& HvJsValue::StringValue() const
{
    // A function-local static gives values that are not strings an empty string to refer to, so
    // the returned reference stays valid.
    static const std::string none;
    return kind == HvJsKind::String ? text : none;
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
    {"undefined", HvJsKind::Undefined}, {"null", HvJsKind::Null},
    {"bool", HvJsKind::Bool},           {"int", HvJsKind::Int},
    {"uint", HvJsKind::UInt},           {"double", HvJsKind::Double},
    {"string", HvJsKind::String},       {"object", HvJsKind::Object},
    {"array", HvJsKind::Array},         {"function", HvJsKind::Function},
};

// 2^53 - 1, JavaScript's Number.MAX_SAFE_INTEGER.
constexpr double kMaxSafeInteger = 9007199254740991.0;

// True only for finite whole numbers in [low, high]; 2.5, NaN and infinity all fail.
bool IsIntegral(double value, double low, double high)
{
    return std::isfinite(value) && std::floor(value) == value && value >= low && value <= high;
}

// A value that could not be accepted as its tag claims; the readers then give empty text, 0 and
// false.
HvJsValue OtherValue()
{
    HvJsValue value;
    value.kind = HvJsKind::Other;
    return value;
}

std::string Utf8(QStringView text)
{
    // Plain ASCII, the usual case, goes straight into the string in one pass; anything else
    // through Qt's encoder.
    const char16_t* in = text.utf16();
    // Each UTF-16 unit is narrowed to one char while seen ORs them together. If no unit has a bit
    // at 0x80 or above, every char is ASCII and the narrowed copy already is the UTF-8.
    std::string out(static_cast<size_t>(text.size()), '\0');
    char16_t seen = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        seen |= in[i];
        out[i] = static_cast<char>(in[i]);
    }
    if (seen < 0x80)
        return out;
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// The texts of a call's strings, one after another, each taken by the length its description gives.
class TextsReader {
public:
    explicit TextsReader(QStringView texts) : m_texts(texts) {}

    // The next `length` characters; std::nullopt when fewer are left or `length` is no count.
    std::optional<QStringView> Take(const QJsonValue& length)
    {
        // A length that is not a number reads as -1 and fails the range check. With texts "abcde",
        // a length of 3 gives "abc" and leaves 2, so a following length of 3 fails.
        const double n = length.toDouble(-1);
        if (!IsIntegral(n, 0.0, static_cast<double>(m_texts.size() - m_used)))
            return std::nullopt;
        const QStringView text = m_texts.mid(m_used, static_cast<qsizetype>(n));
        m_used += text.size();
        return text;
    }
    bool AllTaken() const { return m_used == m_texts.size(); }

private:
    QStringView m_texts;
    qsizetype m_used = 0;
};

// A value the binding described; nested objects carry only their kind. The texts of strings
// described by their length come from `texts`; std::nullopt when they are not there.
std::optional<HvJsValue> ReadValue(const QJsonValue& json, bool withProperties, TextsReader& texts)
{
    HvJsValue value;
    const QJsonObject object = json.toObject();
    const QString tag = object.value(QLatin1String("t")).toString();
    value.kind = HvJsKind::Other;
    // An unknown or missing tag leaves the kind Other.
    for (const KindName& k : kKinds)
        if (tag == QLatin1String(k.tag))
            value.kind = k.kind;

    const QJsonValue v = object.value(QLatin1String("v"));
    switch (value.kind) {
    case HvJsKind::Bool: value.boolean = v.toBool(); break;
    case HvJsKind::Int:
        value.number = v.toDouble();
        // An "int" that is not whole, or is outside the 32-bit signed range, becomes Other rather
        // than being clamped.
        if (!IsIntegral(value.number, -2147483648.0, 2147483647.0))
            value = OtherValue();
        break;
    case HvJsKind::UInt:
        value.number = v.toDouble();
        if (!IsIntegral(value.number, 0.0, 4294967295.0))
            value = OtherValue();
        break;
    case HvJsKind::Double: value.number = v.toDouble(); break;
    case HvJsKind::String:
        // A string with "n" but no "v" takes its text from `texts`; otherwise "v" holds the text
        // itself.
        if (const QJsonValue length = object.value(QLatin1String("n")); v.isUndefined() && !length.isUndefined()) {
            const std::optional<QStringView> text = texts.Take(length);
            if (!text)
                return std::nullopt;
            value.text = Utf8(*text);
        } else {
            value.text = Utf8(v.toString());
        }
        break;
    case HvJsKind::Object:
    case HvJsKind::Array:
        if (withProperties) {
            for (const QJsonValue& entry : object.value(QLatin1String("p")).toArray()) {
                const QJsonArray pair = entry.toArray();
                // Properties are read without their own properties, so nested objects keep only
                // their kind, but their strings still draw on the same texts in order.
                std::optional<HvJsValue> property = ReadValue(pair.at(1), false, texts);
                if (!property)
                    return std::nullopt;
                value.properties.push_back({pair.at(0).toString().toStdString(), std::move(*property)});
            }
        }
        break;
    case HvJsKind::Function: {
        // A nested function has no id. A given id must be one the binding can have issued: a positive
        // integer that JavaScript counts exactly, so that it also converts to an integer safely.
        const QJsonValue id = object.value(QLatin1String("id"));
        // A function without an id stays Function with callbackId 0.
        if (id.isUndefined())
            break;
        if (!IsIntegral(id.toDouble(), 1.0, kMaxSafeInteger)) {
            value = OtherValue();
            break;
        }
        value.frame = object.value(QLatin1String("f")).toString().toStdString();
        value.frameOrigin = object.value(QLatin1String("o")).toString().toStdString();
        // The range check above makes this conversion exact.
        value.callbackId = static_cast<std::int64_t>(id.toDouble());
        break;
    }
    default: break;
    }
    return value;
}

} // namespace

std::optional<HvBridgeCall> ParseHvBridgeCall(const QString& json)
{
    return ParseHvBridgeCall(json, QStringView());
}

std::optional<HvBridgeCall> ParseHvBridgeCall(QStringView description, QStringView texts)
{
    QJsonParseError error{};
    // The description is parsed as UTF-8 bytes; invalid JSON or a root that is not an object is
    // refused.
    const QJsonDocument document = QJsonDocument::fromJson(description.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue name = root.value(QLatin1String("n"));
    const QJsonValue arguments = root.value(QLatin1String("a"));
    if (!name.isString() || !arguments.isArray())
        return std::nullopt;

    HvBridgeCall call;
    call.name = name.toString().toStdString();
    // A missing "u" gives an empty frame URL.
    call.frameUrl = root.value(QLatin1String("u")).toString().toStdString();
    TextsReader reader(texts);
    for (const QJsonValue& argument : arguments.toArray()) {
        std::optional<HvJsValue> value = ReadValue(argument, true, reader);
        if (!value)
            return std::nullopt;
        call.arguments.push_back(std::move(*value));
    }
    // Texts left over mean the description and the texts do not match, so the whole call is
    // refused.
    if (!reader.AllTaken())
        return std::nullopt;
    return call;
}

namespace {

// Appends `text` as a JSON string literal, escaped as QJsonDocument writes it; the runs between
// characters that need escaping go in whole.
void AppendJsonString(QString& out, QStringView text)
{
    static const char kHex[] = "0123456789abcdef";
    out += u'"';
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Everything from 0x20 up except quote and backslash, non-ASCII included, stays in the
        // current run; only control characters and those two end it.
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(run, i - run);
        run = i + 1;
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            out += u"\\u00";
            out += QLatin1Char(kHex[c >> 4]);
            out += QLatin1Char(kHex[c & 15]);
        }
    }
    out += text.mid(run);
    out += u'"';
}

} // namespace

QString MakeHvBridgeAnswer(const std::optional<std::string>& result, const std::vector<std::int64_t>& keptCallbacks)
{
    // Written directly, keys in QJsonDocument's order: every call's answer, so no document is built.
    QString answer;
    answer.reserve(16 + (result ? static_cast<qsizetype>(result->size()) : 0));
    // Example: result "ok" with kept callbacks 3 and 7 gives {"k":[3,7],"r":"ok"}; no result and
    // no callbacks gives {}.
    answer += u'{';
    if (!keptCallbacks.empty()) {
        answer += u"\"k\":[";
        for (size_t i = 0; i < keptCallbacks.size(); ++i) {
            if (i > 0)
                answer += u',';
            answer += QString::number(keptCallbacks[i]);
        }
        answer += u']';
    }
    if (result) {
        // The comma is written only when a "k" member came first.
        if (!keptCallbacks.empty())
            answer += u',';
        answer += u"\"r\":";
        AppendJsonString(answer, QString::fromStdString(*result));
    }
    answer += u'}';
    return answer;
}
