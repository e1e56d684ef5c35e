#pragma once
// The client's Word application object: views and edits one server document at a time in the word
// processor ("Word.Application"), and carries the document operations of the pages (printing,
// bookmarks, appending text and HTML, quitting). While editing, every save of the document becomes
// "cancel the server's own save, save it ourselves, upload it with the user's cookies".
//
// It holds at most one application and one event sink; every view, edit and print lets go of the
// previous ones first (without telling the server to quit).
//
// GUI thread: page calls and the server's events both arrive there, so they never overlap; modal
// windows inside an operation run nested event loops, and a page call that arrives meanwhile is
// refused. Owned by whoever builds the bridge's services; the environment's services outlive it.

#include <cstdint>
#include <optional>
#include <string>

#include "bridge/services/hv_office_services.h"
#include "office/hv_office_environment.h"
#include "office/hv_office_event_listeners.h"
#include "office/hv_word_com_event_listener.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_driver.h"

class HvCefClientWordApp final : public IHvWordService, private HvCefWordAppEventListener {
public:
    explicit HvCefClientWordApp(HvOfficeEnvironment env);
    ~HvCefClientWordApp();
    HvCefClientWordApp(const HvCefClientWordApp&) = delete;
    HvCefClientWordApp& operator=(const HvCefClientWordApp&) = delete;

    bool ViewRemoteWord(const std::string& url) override;
    bool EditRemoteWord(const std::string& url, const std::string& uploadUrl) override;
    bool PrintRemoteWord(const std::string& url, bool confirm, bool close, bool visible) override;
    void PrintWordActiveDocument() override;
    void QuitWordApp() override;
    void SetBookmarkText(const std::string& name, const std::string& text) override;
    void SetBookmarkImage(const std::string& name, const std::string& imagePath) override;
    void AppendTextToEnd(const std::string& text) override;
    void AppendHtmlToEnd(const std::string& html) override;

    // A new application in the Application field, visible or not, with the event sink connected when
    // asked. False when it could not be created, or when the events could not be connected (the
    // application then stays, without events).
    bool StartupWordApplication(bool connectEvents, bool visible);
    // Maximises, raises and activates the first window whose title holds `fileName` (any class), or
    // with no name the first word-processor main window; its id, or none.
    std::optional<std::uint64_t> FindAndRaiseWordWindow(const std::string& fileName);

    const std::string& CurrentDocumentPath() const { return m_currentPath; }
    const std::string& UploadUrl() const { return m_uploadUrl; }
    bool HoldsApplication() const { return static_cast<bool>(m_application); }

private:
    void onDocumentBeforeSave(IDispatch* document, VariantBool* saveAsUI, VariantBool* cancel) override;
    void onDocumentBeforeClose(IDispatch* document, VariantBool* cancel) override;
    void onQuit() override;

    // Disconnects the sink and releases it and the application, whatever of them is held.
    void LetGo();
    bool ConnectEvents();
    // Downloads `url` into a new temporary document and starts the server; the document's path, or
    // empty when there is nothing to open.
    std::string Fetch(const std::string& url, bool connectEvents);
    // Documents.Open with the fixed arguments; the document it returns.
    DispatchDriver Open(const std::string& path, std::int32_t readOnly);
    // Path + "/" + Name of a document.
    static std::string FullNameOf(const DispatchDriver& document);
    // Application.ActiveDocument's bookmark `name`'s range, when the document and the bookmark exist.
    std::optional<DispatchDriver> BookmarkRange(const std::string& name);
    // Application.Selection moved after the last paragraph, when there is a selection.
    std::optional<DispatchDriver> SelectionAtEnd();
    void ShowDocumentMissing(const char* text);
    void ShowError(const AutomationError& error);

    HvOfficeEnvironment m_env;
    DispatchDriver m_application;
    ComPtr<IConnectionPoint> m_connectionPoint;
    ComPtr<HvCefWordComEventListener> m_sink;
    std::uint32_t m_cookie = 0;
    std::string m_currentPath;
    std::string m_uploadUrl;
    bool m_readOnly = true;
    // A page operation is running (its modal windows may let another page call in).
    bool m_inOperation = false;
    // The save handler's own SaveAs is running (a server may announce that save too).
    bool m_inOwnSave = false;
};
