#pragma once
// The document window: a top-level window of its own with a Qt WebEngine view over its client area
// (the main browser's profile, so the same cookies) and the document control's placeholder above
// it, hidden until the page shows it. It shows "加载中....." first, then the URL, maximised and
// application-modal: the window it was opened over takes no input until it ends. After every
// loaded document its text is the document's title. Its page reaches the methods through
// window.external (HvDocumentWindowExternal). It ends by its close box (after the control's close
// call when a document is open) or by the page's "ButtonOK" / "ButtonCancel"; Enter and Esc do not
// end it.
//
// GUI thread. Deletes itself when it ends; its owner (when given) deletes it at the latest.

#include <string>

#include <QIcon>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "bridge/hv_trusted_host.h"
#include "document_window/hv_document_window_events.h"
#include "document_window/hv_document_window_external.h"
#include "document_window/hv_document_window_methods.h"
#include "document_window/hv_document_window_platform.h"
#include "document_window/hv_document_window_qt_platform.h"
#include "document_window/hv_office_dso_framer_control.h"

class HvCookieSynchronizer;
class IClock;
class IDesktopWindows;
class IMessageBox;
class ProgIdRegistry;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// What every document window is given; owned by whoever opens the windows and outliving them.
struct HvDocumentWindowServices {
    QWebEngineProfile& profile;
    IMessageBox& boxes;
    IClock& clock;
    const HvCookieSynchronizer& cookies;
    const ProgIdRegistry& progIds;   // what createWordApplication creates
    IDesktopWindows& desktopWindows; // where showWordApplication finds Word's window
    HvCardServiceEntry cardService;
    HvTrustedOrigins origins;
    std::string cacheFolder;
    QIcon icon;
};

class HvWebBrowerGui final : public QWidget, private IHvDocumentWindowHost, private IHvPageFunctionCaller {
public:
    HvWebBrowerGui(const HvDocumentWindowServices& services, const QString& title, const QUrl& url,
                   QWidget* owner = nullptr);
    ~HvWebBrowerGui() override;

    // Shows the loading text, then the URL, maximised.
    void Start();

    QWebEnginePage* Page() const;
    // The document control; its object may outlive the window.
    const ComPtr<HvOfficeDsoFramerControl>& Control() const { return m_control; }
    QWidget* ControlPlaceholder() const { return m_placeholder; }
    // kEndClosed, kEndOk or kEndCancel once ended; -1 before.
    int EndCode() const { return m_endCode; }
    // The last failure of a call into the page ("JSCall Error:\n" and what went wrong); diagnostics.
    const std::string& LastError() const { return m_lastError; }

    // A prompt() of the page: window.external's calls; the main browser's native calls answer undefined.
    std::optional<QString> HandlePrompt(const QUrl& securityOrigin, const QString& message, const QString& payload);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::string DocumentUrl() const override;
    void ShowControlAt(int x, int y, int width, int height) override;
    QWidget* BoxOwner() override { return this; }
    void CallPageFunction(const std::string& name, const std::vector<std::string>& arguments) override;

    void OnLoadFinished();
    void End(int code);

    const QUrl m_url;
    QWebEngineView* m_view;
    QWidget* m_placeholder;
    QUrl m_committedUrl;
    bool m_loadingShown = false;
    ComPtr<HvOfficeDsoFramerControl> m_control;
    ComPtr<HvDocumentWindowEvents> m_events;
    HvDsoEventConnection m_eventConnection;
    HvQtDocumentWindowPlatform m_platform;
    HvWebBrowerGuiMethods m_methods;
    HvDocumentWindowExternal m_external;
    std::string m_lastError;
    int m_endCode = -1;
    int m_callDepth = 0; // page calls running now (they may nest through dialogs)
    bool m_closePending = false;
};
