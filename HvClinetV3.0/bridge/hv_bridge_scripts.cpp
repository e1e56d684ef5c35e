/*
 * Builds injected scripts by loading a resource file and replacing its last placeholder with JSON
 * text written by QJsonDocument. The window binding script gathers its data into one config
 * object: the function names in binding order, the three window values, the prompt marker and the
 * leaving-call configuration. That object becomes the replacement for the binding script's
 * placeholder.
 */
#include "bridge/hv_bridge_scripts.h"

#include "bridge/hv_bridge_functions.h"
#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leaving_call.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Json(const QJsonValue& data)
{
    // A bare value is written as the single element of an array, then unwrapped.
    const QByteArray array = QJsonDocument(QJsonArray{data}).toJson(QJsonDocument::Compact);
    // Compact output of a one-element array is the value wrapped in brackets, so dropping the
    // first and last byte leaves the value. For example, the string ab is written as ["ab"], then
    // cut to "ab".
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString HvResourceScript(const QString& path, const QString& placeholder, const QJsonValue& data)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QString source = QString::fromUtf8(file.readAll());
    // Picks the final occurrence, so an earlier appearance of the same placeholder text in the
    // script stays untouched.
    const qsizetype at = source.lastIndexOf(placeholder);
    Q_ASSERT(at >= 0);
    return source.replace(at, placeholder.size(), Json(data));
}

QString HvBridgeScript(const QString& name, const QString& placeholder, const QJsonValue& data)
{
    return HvResourceScript(QStringLiteral(":/bridge/js/") + name, placeholder, data);
}

QString HvWindowBindingScript(const HvWindowValues& values)
{
    QJsonArray functions;
    for (const HvBridgeFunctionInfo& info : HvBridgeFunctions())
        functions.append(QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size())));
    // Name and value pairs go in an array, which keeps this order, whereas a QJsonObject sorts its
    // keys.
    const QJsonArray pairs{
        QJsonArray{QStringLiteral("clientApplicationName"), QString::fromStdString(values.applicationName)},
        QJsonArray{QStringLiteral("clientApplicationVersion"), QString::fromStdString(values.applicationVersion)},
        QJsonArray{QStringLiteral("clientApplicationTitle"), QString::fromStdString(values.applicationTitle)},
    };
    const QJsonObject config{
        {QStringLiteral("marker"), QString::fromLatin1(kHvBridgePromptMarker)},
        {QStringLiteral("values"), pairs},
        {QStringLiteral("functions"), functions},
        {QStringLiteral("leaving"), HvLeavingCallConfig()},
    };
    return HvBridgeScript(QStringLiteral("window_binding.js"), QStringLiteral("HV_BRIDGE_CONFIG"), config);
}
