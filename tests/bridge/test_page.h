/*
 * Hands each JavaScript prompt() in a test page to an injected IHvPromptHandler, and falls back to
 * the engine's own prompt when the handler gives no answer. Console messages are printed only when
 * HV_TEST_CONSOLE is set.
 */
#pragma once
// A minimal page for tests: hands every prompt() to the bridge's handler, as the client's page does.

#include <QWebEnginePage>

#include "bridge/hv_prompt_handler.h"

class TestPage : public QWebEnginePage {
public:
    TestPage(QWebEngineProfile* profile, IHvPromptHandler& handler) : QWebEnginePage(profile), m_handler(handler) {}

protected:
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override
    {
        // An answer both fills the prompt's result and returns true, so the page's prompt()
        // resolves to it. An empty optional leaves the dialog to the base class.
        if (const std::optional<QString> answer = m_handler.HandlePrompt(this, origin, message, defaultValue)) {
            *result = *answer;
            return true;
        }
        return QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override
    {
        if (qEnvironmentVariableIsSet("HV_TEST_CONSOLE"))
            qWarning("console: %s (%s:%d)", qPrintable(message), qPrintable(source), line);
    }

private:
    // Held by reference, so the handler must outlive the page.
    IHvPromptHandler& m_handler;
};
