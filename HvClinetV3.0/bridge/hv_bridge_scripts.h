#pragma once
// The bridge's injected scripts, read from the compiled-in resources with their data filled in as
// JSON (never spliced in as text). Any thread.

#include <string>

#include <QJsonValue>
#include <QString>

// The resource script at `path` with its last `placeholder` replaced by `data` as JSON.
QString HvResourceScript(const QString& path, const QString& placeholder, const QJsonValue& data);
// The bridge's resource script `name` (under :/bridge/js/), filled in as HvResourceScript does.
QString HvBridgeScript(const QString& name, const QString& placeholder, const QJsonValue& data);

// The three values the binding sets on every window.
struct HvWindowValues {
    std::string applicationName;    // clientApplicationName
    std::string applicationVersion; // clientApplicationVersion
    std::string applicationTitle;   // clientApplicationTitle, UTF-8
};

// The window binding: the three values and the functions in binding order.
QString HvWindowBindingScript(const HvWindowValues& values);
