/*
 * Word's client object, holding its own application driver, connection point, cookie and event
 * sink. View and edit each run under an operation guard, let go of any earlier server, download
 * the file to the cache, start Word (with events only when editing), open the file and raise its
 * window. While editing, a save of the current file is cancelled and redone by this object,
 * through Word's Save As dialog or SaveAs to the same path, then uploaded. LetGo undoes the
 * connection and reference; the destructor and Word's Quit event both call it.
 */
#include "office/hv_cef_client_word_app.h"

#include <filesystem>

#include "office/hv_office_common.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "platform/message_box.h"

HvCefClientWordApp::HvCefClientWordApp(HvOfficeEnvironment env) : m_env(std::move(env)) {}

// The server is not told to quit (it belongs to the user now), but its events must not reach an
// object that is gone.
HvCefClientWordApp::~HvCefClientWordApp()
{
    LetGo();
}

// Unadvise comes before the sink and application are released; with no connection point the
// unadvise is skipped, so repeated calls do no harm.
void HvCefClientWordApp::LetGo()
{
    if (m_connectionPoint) {
        m_connectionPoint->Unadvise(m_cookie);
        m_cookie = 0;
        m_connectionPoint.Reset();
    }
    m_sink.Reset();
    m_application.ReleaseDispatch();
}

bool HvCefClientWordApp::StartupWordApplication(bool connectEvents, bool visible)
{
    try {
        // Any earlier application is dropped first; on a failed create m_application stays empty,
        // which Fetch checks.
        m_application.ReleaseDispatch();
        if (FAILED(m_application.CreateDispatch(m_env.servers, Word::kProgId))) {
            m_env.boxes.Show(MessageBoxRequest{"打开word失败，请确认是否已经安装MSWORD！", kSystemCaption,
                                               MsgButtons::Ok, MsgIcon::None, MsgOwner::TopMost});
            return false;
        }
        m_application.SetProperty(Word::Application::Visible, Variant::Bool(visible));
        // Without events the call succeeds once Visible is set.
        return connectEvents ? ConnectEvents() : true;
    } catch (const AutomationError& error) {
        ShowError(error);
        return false;
    }
}

bool HvCefClientWordApp::ConnectEvents()
{
    // Each failure returns false with no member set.
    const ComPtr<IConnectionPointContainer> container =
        m_application.QueryInterface<IConnectionPointContainer>(IID_IConnectionPointContainer);
    if (!container)
        return false;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(Word::kApplicationEvents2, &point)) || !point)
        return false;
    // The pointer FindConnectionPoint filled in is adopted, not referenced again.
    m_connectionPoint = ComPtr<IConnectionPoint>::Adopt(point);
    m_sink = MakeCom<HvCefWordComEventListener>(static_cast<HvCefWordAppEventListener&>(*this), m_env.debug);
    // A failed Advise undoes the members so LetGo finds nothing to unadvise.
    if (FAILED(m_connectionPoint->Advise(m_sink.Get(), &m_cookie))) {
        m_connectionPoint.Reset();
        m_sink.Reset();
        m_cookie = 0;
        return false;
    }
    return true;
}

// The first match in the list order wins. An empty name matches Word's main window class, any
// other name a substring of the title; the window is maximised, raised and focused.
std::optional<std::uint64_t> HvCefClientWordApp::FindAndRaiseWordWindow(const std::string& fileName)
{
    for (const DesktopWindow& window : m_env.windows.Windows()) {
        const bool taken = fileName.empty() ? window.className == Word::kMainWindowClass
                                            : window.title.find(fileName) != std::string::npos;
        if (!taken)
            continue;
        m_env.windows.ShowMaximized(window.id);
        m_env.windows.BringToTop(window.id);
        m_env.windows.SetForeground(window.id);
        return window.id;
    }
    return std::nullopt;
}

// Empty when no temporary path can be made, the download leaves no file, or Word does not start;
// success depends only on m_application.
std::string HvCefClientWordApp::Fetch(const std::string& url, bool connectEvents)
{
    const std::string path = MakeTempDocumentPath(m_env.cacheFolder, "pkm", ".doc");
    if (path.empty())
        return {};
    m_env.transfers.DownloadWithDialog(IHvOfficeTransfers::Dialog::Counts, url, path);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    StartupWordApplication(connectEvents, true); // without events an edit still opens
    return m_application ? path : std::string();
}

DispatchDriver HvCefClientWordApp::Open(const std::string& path, std::int32_t readOnly)
{
    // The argument values live in `args` until the call returns.
    ByRefArgs args(Word::OpenValues(ToUtf16(path), readOnly));
    return m_application.GetObject(Word::Application::Documents).CallObject(Word::Documents::Open, args.Refs());
}

bool HvCefClientWordApp::ViewRemoteWord(const std::string& url)
{
    // A request arriving while another runs returns false at once.
    const HvOperationScope operation(m_inOperation);
    if (!operation.Entered())
        return false;
    LetGo();
    m_readOnly = true;
    bool shown = false;
    if (const std::string path = Fetch(url, false); !path.empty()) {
        try {
            Open(path, 1);
            m_currentPath = path;
            // The document is checked after opening; the window is raised only when one is there.
            if (!m_application.GetObject(Word::Application::ActiveDocument)) {
                ShowDocumentMissing("Document获取失败!");
            } else {
                FindAndRaiseWordWindow(FileNameOf(path));
                shown = true;
            }
        } catch (const AutomationError& error) {
            ShowError(error);
        }
    }
    return shown;
}

bool HvCefClientWordApp::EditRemoteWord(const std::string& url, const std::string& uploadUrl)
{
    const HvOperationScope operation(m_inOperation);
    if (!operation.Entered())
        return false;
    LetGo();
    m_readOnly = false;
    m_uploadUrl = uploadUrl;
    bool shown = false;
    if (const std::string path = Fetch(url, true); !path.empty()) {
        try {
            Open(path, 0);
            // Unlike viewing, the window is raised before the document is checked.
            FindAndRaiseWordWindow(FileNameOf(path));
            m_currentPath = path;
            if (!m_application.GetObject(Word::Application::ActiveDocument))
                ShowDocumentMissing("Document获取失败!");
            else
                shown = true;
        } catch (const AutomationError& error) {
            ShowError(error);
        }
    }
    return shown;
}

// With Path "/cache" and Name "pkm1.doc" this gives "/cache/pkm1.doc", which must equal
// m_currentPath for the events to act.
std::string HvCefClientWordApp::FullNameOf(const DispatchDriver& document)
{
    return ToUtf8(document.GetProperty(Word::Document::Path).toString()) + "/" +
           ToUtf8(document.GetProperty(Word::Document::Name).toString());
}

// The SaveAs below raises this event again; m_inOwnSave makes that nested call return at once, and
// it is cleared after the catch so a failure cannot leave it set. Read-only sessions and other
// documents keep Word's own save.
void HvCefClientWordApp::onDocumentBeforeSave(IDispatch* documentObject, VariantBool* saveAsUI, VariantBool* cancel)
{
    if (m_readOnly || m_inOwnSave)
        return;
    m_inOwnSave = true;
    try {
        const DispatchDriver document{ComPtr<IDispatch>(documentObject)};
        if (FullNameOf(document) == m_currentPath) {
            *cancel = VARIANT_TRUE;
            if (*saveAsUI != VARIANT_FALSE) {
                ByRefArgs show(Word::ShowValues());
                const DispatchDriver dialog = m_application.GetObject(Word::Application::Dialogs)
                                                  .CallObject(Word::Dialogs::Item, {Variant::I4(Word::kSaveAsDialog)});
                // A nonzero Show result is taken as saved; m_currentPath follows the new name so
                // later saves and closes still match.
                if (dialog.Call(Word::Dialog::Show, show.Refs()).toInt() != 0) {
                    m_currentPath = FullNameOf(document);
                    UploadWithSessionCookie(m_env, m_uploadUrl, m_currentPath);
                }
            } else {
                ByRefArgs saveAs(Word::SaveAsValues(ToUtf16(m_currentPath)));
                document.Call(Word::Document::SaveAs, saveAs.Refs());
                UploadWithSessionCookie(m_env, m_uploadUrl, m_currentPath);
            }
        }
    } catch (const AutomationError& error) {
        ShowError(error);
    }
    m_inOwnSave = false;
}

// Only the current document's close is allowed explicitly; other documents keep what Word set.
void HvCefClientWordApp::onDocumentBeforeClose(IDispatch* documentObject, VariantBool* cancel)
{
    try {
        if (FullNameOf(DispatchDriver{ComPtr<IDispatch>(documentObject)}) == m_currentPath)
            *cancel = VARIANT_FALSE;
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

// Word quitting drops the connection and reference so nothing is held on a server that is gone.
void HvCefClientWordApp::onQuit()
{
    LetGo();
}

void HvCefClientWordApp::ShowDocumentMissing(const char* text)
{
    m_env.boxes.Show(MessageBoxRequest{text, m_env.frameworkCaption, MsgButtons::Ok, MsgIcon::Warning});
}

void HvCefClientWordApp::ShowError(const AutomationError& error)
{
    ShowAutomationError(m_env, error);
}
