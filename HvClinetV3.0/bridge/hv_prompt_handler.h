#pragma once
// The seam between the browser page and the bridge. The bridge's transport runs every native call
// as a synchronous prompt() round trip; the page hands each prompt() to this handler before it would
// show a prompt dialog. Lives on the GUI thread.

#include <QString>
#include <QUrl>

#include <optional>

class QWebEnginePage;

class IHvPromptHandler {
public:
    virtual ~IHvPromptHandler() = default;
    // The answer for prompt() when `message` is a native call; std::nullopt to let the page show
    // its own prompt dialog.
    virtual std::optional<QString> HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin,
                                                const QString& message, const QString& defaultValue) = 0;
};
