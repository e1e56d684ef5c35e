#pragma once
// The native side of the window functions. Every bound function's call arrives here as a prompt()
// round trip; calls from frames of untrusted origins, unknown names and calls that fail their
// function's argument-count condition are answered with undefined and have no effect. Matched calls
// read their arguments and go to the window commands or a service. A trusted frame's call of
// kHvLeaveTokenCall gets the frame's leave token (hv_leave_tokens.h). No call ever
// raises a script exception.
//
// One object per process, created and owned by the browser application object; GUI thread only.

#include <QUrl>

#include <optional>
#include <string>

#include "bridge/hv_bridge_functions.h"
#include "bridge/hv_calling_page.h"
#include "bridge/hv_js_value.h"
#include "bridge/hv_leave_tokens.h"
#include "bridge/hv_main_window.h"
#include "bridge/hv_prompt_handler.h"
#include "bridge/hv_trusted_host.h"
#include "bridge/hv_window_commands.h"
#include "bridge/services/hv_bridge_services.h"
#include "platform/message_box.h"
#include "platform/process_control.h"

// The prompt() message that marks a native call, or that begins the description of one; the call
// itself, or the texts of its strings, travel as the default value.
inline constexpr char kHvBridgePromptMarker[] = "HvNativeCall:7c1d";

// What the dispatcher's own functions need of the platform.
struct HvBridgePlatform {
    IMessageBox& boxes;
    IProcessControl& processes;
    IHvMainWindow& mainWindow;
    std::string programPath; // the client program
    std::string commandLine; // the command line after the program path
};

class HvCefClientV8Handler final : public IHvPromptHandler {
public:
    // Without `leaveTokens`, a trusted frame asking for its leave token gets undefined.
    HvCefClientV8Handler(const HvBridgeServices& services, const HvBridgePlatform& platform, IHvCallingPages& pages,
                         HvTrustedOrigins origins, IHvLeaveTokenIssuer* leaveTokens = nullptr);

    std::optional<QString> HandlePrompt(QWebEnginePage* page, const QUrl& securityOrigin, const QString& message,
                                        const QString& defaultValue) override;

    // Carries out one call from a trusted frame: the page's result, std::nullopt for undefined,
    // also when the call failed with an exception.
    std::optional<std::string> Execute(const HvBridgeCall& call, IHvCallingPage& page);
    // Carries out a call a trusted frame made while its page was being left, whose result nobody
    // receives: a value to store is queued for the store's writer, so that a page that leaves with
    // many values never holds the next one.
    void ExecuteWhileLeaving(const HvBridgeCall& call, IHvCallingPage& page);

private:
    bool IsTrusted(const QUrl& securityOrigin);
    // Run, with any exception turned into the call's failure (undefined).
    std::optional<std::string> Guarded(HvBridgeFunction function, const HvBridgeCall& call, IHvCallingPage& page);
    std::optional<std::string> Run(HvBridgeFunction function, const HvBridgeCall& call, IHvCallingPage& page);
    void PrintLayout(HvBridgeFunction function, const HvBridgeCall& call);
    void PrintRemoteWord(const HvBridgeCall& call);

    HvBridgeServices m_services;
    IHvCallingPages& m_pages;
    HvTrustedOrigins m_origins;
    QUrl m_lastTrustedOrigin;
    IHvLeaveTokenIssuer* m_leaveTokens;
    HvWindowCommands m_window;
};
