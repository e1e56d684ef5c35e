/*
 * Answers window.external calls that the page sends as JSON through prompt(). A payload carries
 * "top", a kind "k", a name "n", arguments "a", an object handle "o" and a value "v". A call
 * passes only from the main frame, shown by "top" being true and the caller's origin matching the
 * main frame's URL. An end request needs nothing more, but method and object calls also need a
 * trusted origin. Answers are compact JSON holding the result under "r", and "{}" means undefined.
 * The user script is built from the same method table that names each method's parameters.
 */
#include "document_window/hv_document_window_external.h"

#include <QJsonDocument>

#include "bridge/hv_bridge_scripts.h"

namespace {

// The methods by dispatch position, with their parameters: "i" a 32-bit integer, "s" a text.
struct MethodInfo {
    const char* name;
    const char* parameters;
};

// Each method's position here is its dispatch position in the script. CallMethod matches by name,
// so a new method needs an entry here and a branch there.
constexpr MethodInfo kMethods[] = {
    {"createOfficeControl", "iiii"},  {"uploadFile", "ssss"},  {"getTempFileName", "s"},
    {"getClientApplicationCode", ""}, {"sleep", "i"},          {"createWordApplication", ""},
    {"showWordApplication", "s"},     {"readIdrCardBase", ""}, {"insertImageToDocument", "ss"},
    {"downloadRemoteWord", "s"},
};

bool SameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

QString Json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject Value(const QJsonValue& value)
{
    return QJsonObject{{QLatin1String("r"), value}};
}

std::string Text(const QJsonArray& arguments, int index)
{
    // A missing or non-text argument gives an empty string, because QJsonArray::at answers
    // undefined out of range.
    return arguments.at(index).toString().toStdString();
}

int Integer(const QJsonArray& arguments, int index)
{
    // A missing or non-numeric argument gives 0.
    return arguments.at(index).toInt();
}

} // namespace

HvDocumentWindowExternal::HvDocumentWindowExternal(HvWebBrowerGuiMethods& methods, HvTrustedOrigins origins,
                                                   std::function<void(int)> end)
    : m_methods(methods),
      m_origins(std::move(origins)),
      m_end(std::move(end))
{
}

QString HvDocumentWindowExternal::HandleCall(const QUrl& securityOrigin, const QUrl& mainFrameUrl,
                                             const QString& payload)
{
    // A payload that is not a JSON object parses to an empty object, which then fails the "top"
    // check below.
    const QJsonObject call = QJsonDocument::fromJson(payload.toUtf8()).object();
    // The engine's origin tells frames of other origins apart; the page's own word tells the main
    // frame from its same-origin frames, which could script it anyway.
    if (!SameOrigin(securityOrigin, mainFrameUrl) || call.value(QLatin1String("top")) != QJsonValue(true))
        return QStringLiteral("{}");
    const QString kind = call.value(QLatin1String("k")).toString();
    if (kind == QLatin1String("end")) {
        const int code = call.value(QLatin1String("v")).toInt();
        // Only OK (1) and Cancel (2) can be asked for; the page can never ask for kEndClosed (0)
        // or any other code.
        if (code == kEndOk || code == kEndCancel)
            m_end(code);
        return QStringLiteral("{}");
    }
    if (!m_origins.IsTrusted(securityOrigin))
        return QStringLiteral("{}");

    const QString name = call.value(QLatin1String("n")).toString();
    const QJsonArray arguments = call.value(QLatin1String("a")).toArray();
    // JSON numbers are doubles, so the handle is read as one and truncated. A missing "o" gives
    // handle 0.
    const auto handle = static_cast<std::int64_t>(call.value(QLatin1String("o")).toDouble());
    if (kind == QLatin1String("m"))
        return Json(CallMethod(name, arguments));
    if (kind == QLatin1String("get"))
        return Json(m_objects.Get(handle, name.toStdString()));
    if (kind == QLatin1String("set"))
        return Json(m_objects.Put(handle, name.toStdString(), call.value(QLatin1String("v"))));
    if (kind == QLatin1String("call"))
        return Json(m_objects.Call(handle, name.toStdString(), arguments));
    return QStringLiteral("{}");
}

QJsonObject HvDocumentWindowExternal::CallMethod(const QString& name, const QJsonArray& a)
{
    const std::string method = name.toStdString();
    HvWebBrowerGuiMethods& m = m_methods;
    if (method == "createOfficeControl")
        return Value(m_objects.Hand(m.createOfficeControl(Integer(a, 0), Integer(a, 1), Integer(a, 2), Integer(a, 3))));
    if (method == "uploadFile") {
        std::optional<HvPageCall> pageCall;
        // On an upload that succeeded with a reply, the answer becomes
        // {"r":true,"c":{"n":callback,"a":[extra,reply]}}, and the script makes the page call from
        // "c".
        QJsonObject answer = Value(m.uploadFile(Text(a, 0), Text(a, 1), Text(a, 2), Text(a, 3), pageCall));
        if (pageCall) {
            QJsonArray arguments;
            for (const std::string& argument : pageCall->arguments)
                arguments.append(QString::fromStdString(argument));
            answer.insert(QLatin1String("c"), QJsonObject{{QLatin1String("n"), QString::fromStdString(pageCall->name)},
                                                          {QLatin1String("a"), arguments}});
        }
        return answer;
    }
    if (method == "getTempFileName")
        return Value(QString::fromStdString(m.getTempFileName(Text(a, 0))));
    if (method == "getClientApplicationCode")
        return Value(QString::fromStdString(m.getClientApplicationCode()));
    if (method == "sleep") {
        m.sleep(Integer(a, 0));
        // Methods with no result answer {"r":null}, unlike unknown names, which answer with no "r"
        // at all.
        return Value(QJsonValue(QJsonValue::Null));
    }
    if (method == "createWordApplication")
        return Value(m_objects.Hand(m.createWordApplication()));
    if (method == "showWordApplication") {
        m.showWordApplication(Text(a, 0));
        return Value(QJsonValue(QJsonValue::Null));
    }
    if (method == "readIdrCardBase")
        return Value(QString::fromStdString(m.readIdrCardBase()));
    // The image URL is the second of the call's two arguments.
    if (method == "insertImageToDocument")
        return Value(m.insertImageToDocument(Text(a, 1)));
    if (method == "downloadRemoteWord")
        return Value(QString::fromStdString(m.downloadRemoteWord(Text(a, 0))));
    // An unknown method name gives an empty object, which serialises to "{}", the same as a
    // refused call.
    return QJsonObject{};
}

QString HvDocumentWindowExternalScript()
{
    QJsonArray methods;
    for (const MethodInfo& info : kMethods)
        methods.append(QJsonArray{QString::fromLatin1(info.name), QString::fromLatin1(info.parameters)});
    // The marker lets the window's page tell these prompts apart from the page's own prompt()
    // calls.
    const QJsonObject config{{QStringLiteral("marker"), QString::fromLatin1(kHvExternalPromptMarker)},
                             {QStringLiteral("methods"), methods}};
    // The script is a resource beside the bridge's own scripts (see CMakeLists.txt).
    return HvBridgeScript(QStringLiteral("document_window_external.js"), QStringLiteral("HV_EXTERNAL_CONFIG"), config);
}
