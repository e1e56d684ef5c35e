#pragma once
// window.external of the document window: the page's side is a user script (document_window_external.js)
// that sends each call through prompt() with this marker; the window's page hands the prompt here,
// with the caller's security origin as the engine gives it. Only the main frame of a trusted origin
// reaches the methods and the objects they handed out; any other caller gets undefined. The
// buttons "ButtonOK" and "ButtonCancel" of the main frame's document end the window.
//
// GUI thread. Owned by the window.

#include <functional>

#include <QString>
#include <QUrl>

#include "bridge/hv_trusted_host.h"
#include "document_window/hv_document_window_methods.h"
#include "document_window/hv_script_objects.h"

inline constexpr char kHvExternalPromptMarker[] = "HvExternalCall:5b2e";

// The window's end codes.
inline constexpr int kEndClosed = 0;
inline constexpr int kEndOk = 1;
inline constexpr int kEndCancel = 2;

class HvDocumentWindowExternal {
public:
    // `end` ends the window with a code; it is asked for from inside a call and must not destroy
    // the page before the call has returned.
    HvDocumentWindowExternal(HvWebBrowerGuiMethods& methods, HvTrustedOrigins origins, std::function<void(int)> end);

    // The JSON answer for the call `payload` from a frame of `securityOrigin` while the main frame
    // shows `mainFrameUrl`.
    QString HandleCall(const QUrl& securityOrigin, const QUrl& mainFrameUrl, const QString& payload);

    HvScriptObjects& Objects() { return m_objects; }

private:
    QJsonObject CallMethod(const QString& name, const QJsonArray& arguments);

    HvWebBrowerGuiMethods& m_methods;
    HvTrustedOrigins m_origins;
    std::function<void(int)> m_end;
    HvScriptObjects m_objects;
};

// The user script that defines window.external with the methods, in dispatch order.
QString HvDocumentWindowExternalScript();
