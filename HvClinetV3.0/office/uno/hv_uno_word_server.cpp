/*
 * Serves "Word.Application" over the office suite. The factory registered for the ProgID creates a
 * server only when the suite can be reached. The server opens documents through
 * HvUnoServedDocument, keeps them in opening order and answers Visible, Documents, ActiveDocument,
 * Selection, Dialogs and Quit. Save commands and bypassing saves reported by a document are queued
 * through m_saves and become DocumentBeforeSave events on the connection point. A closing becomes
 * DocumentBeforeClose, and the suite's end becomes Quit. Each handler takes a reference on the
 * server, so a sink that releases it in the middle of an event does not destroy it under the
 * running code.
 */
#include "office/uno/hv_uno_word_server.h"

#include "office/hv_word_automation.h"
#include "office/uno/hv_uno_word_objects.h"

void HvUnoWordServer::Register(ProgIdRegistry& registry, HvOfficeProcess& office, DesktopWindowBoard& windows)
{
    registry.Register(Word::kProgId, [&office, &windows]() -> ComPtr<IDispatch> {
        // A null result tells the registry that the ProgID cannot be served now; the reason is
        // already on the log.
        if (!HvUnoServedDocument::SuiteReachable(office))
            return nullptr;
        return MakeCom<HvUnoWordServer>(office, windows);
    });
}

HvUnoWordServer::HvUnoWordServer(HvOfficeProcess& office, DesktopWindowBoard& windows)
    : m_office(office),
      m_windows(windows),
      m_events(MakeCom<ConnectionPoint>(Word::kApplicationEvents2)),
      m_endedHandler(office.AddEndedHandler([this] { OnSuiteEnded(); }))
{
}

HvUnoWordServer::~HvUnoWordServer()
{
    m_office.RemoveEndedHandler(m_endedHandler);
}

void* HvUnoWordServer::FindInterface(const Guid& iid)
{
    // Only the connection point container is answered here; any other interface gets nullptr from
    // this method.
    return iid == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
}

HRESULT HvUnoWordServer::FindConnectionPoint(const Guid& iid, IConnectionPoint** out)
{
    *out = nullptr;
    if (iid != Word::kApplicationEvents2)
        return CONNECT_E_NOCONNECTION;
    // AddRef comes before handing out the pointer, so the caller receives a reference of its own
    // to release, as COM out-parameters require.
    m_events->AddRef();
    *out = m_events.Get();
    return S_OK;
}

HRESULT HvUnoWordServer::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    if (const HRESULT checked = Word::CheckCall(Word::Class::Application, id, kind, params); checked != S_OK)
        return checked;
    if (id == Word::Application::Visible && kind == InvokeKind::PropertyGet) {
        result = Variant::Bool(m_visible);
        return S_OK;
    }
    if (id == Word::Application::Visible) {
        m_visible = params.argAt(0)->toBool();
        // Setting Visible applies to each open document, while closed ones are skipped. The first
        // failure throws through HvUnoCheck.
        for (const auto& document : m_documents) {
            std::string error;
            if (!document->Closed())
                HvUnoCheck(document->Uno().SetVisible(m_visible, error), error);
        }
        return S_OK;
    }
    if (kind == InvokeKind::PropertyGet) {
        switch (id) {
        case Word::Application::Documents: result = Variant::Dispatch(HvMakeUnoWordDocuments(*this)); return S_OK;
        case Word::Application::ActiveDocument:
            // With no open document, ActiveDocument and Selection still return S_OK and leave
            // result untouched.
            if (const auto active = Active())
                result = Variant::Dispatch(DocumentObject(active));
            return S_OK;
        case Word::Application::Selection:
            if (const auto active = Active())
                result = Variant::Dispatch(HvMakeUnoWordSelection(*this, active));
            return S_OK;
        case Word::Application::Dialogs: result = Variant::Dispatch(HvMakeUnoWordDialogs(*this)); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    // Quit is the only method served; any other member that is neither a property get nor Visible
    // is not found.
    if (id == Word::Application::Quit) {
        Quit();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

std::shared_ptr<HvUnoServedDocument> HvUnoWordServer::Open(const std::string& path, bool readOnly)
{
    // Documents open hidden while the application is not Visible, and read-only when asked.
    auto document = HvUnoServedDocument::Open(m_office, path, HvUnoOpenOptions{readOnly, !m_visible}, m_windows,
                                              Word::kMainWindowClass);
    // The documents are owned here (and by objects that hold this server), so the server outlives
    // their handlers.
    document->Listen(
        [this](const auto& held, const HvUnoSaveRequest& request) {
            // The handler is only queued: m_saves runs it now, or after the save already running.
            // The ComPtr copy and the held document keep both alive until it has run, even when a
            // sink releases the server.
            m_saves.Take([this, keep = ComPtr<HvUnoWordServer>(this), held, request] { OnSaveCommand(held, request); });
        },
        [this](const auto& held) {
            m_saves.Take([this, keep = ComPtr<HvUnoWordServer>(this), held] { OnSaveDone(held); });
        },
        [this](const auto& held) { OnClosed(held); });
    // Appended last, so it becomes the Active document.
    m_documents.push_back(document);
    return document;
}

std::shared_ptr<HvUnoServedDocument> HvUnoWordServer::Active() const
{
    // Searches from the newest document. With a.odt then b.odt opened and b.odt closed, a.odt is
    // the active one.
    for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it)
        if (!(*it)->Closed())
            return *it;
    return nullptr;
}

ComPtr<IDispatch> HvUnoWordServer::DocumentObject(const std::shared_ptr<HvUnoServedDocument>& document)
{
    return HvMakeUnoWordDocument(*this, document);
}

void HvUnoWordServer::OnSaveCommand(const std::shared_ptr<HvUnoServedDocument>& document,
                                    const HvUnoSaveRequest& request)
{
    const ComPtr<HvUnoWordServer> keep(this); // a sink may release the server inside the event
    // Only Save As reaches the sinks with SaveAsUI set, and only during this event can the Save As
    // dialog find the request in pendingSaveAs.
    const bool saveAsUI = request.command == HvUnoSaveCommand::SaveAs;
    if (saveAsUI)
        document->pendingSaveAs = request;
    // A sink that sets Cancel keeps the command from the suite. Either way GoOnClosing then
    // continues a close the user asked for, and a document still changed asks again.
    const bool cancel = RaiseBeforeSave(document, saveAsUI);
    document->pendingSaveAs.reset();
    if (!cancel)
        document->Forward(request);
    document->GoOnClosing(request);
}

void HvUnoWordServer::OnSaveDone(const std::shared_ptr<HvUnoServedDocument>& document)
{
    // Already saved by the suite: the sinks see it as a save without the dialog; their Cancel
    // comes too late to matter.
    const ComPtr<HvUnoWordServer> keep(this);
    RaiseBeforeSave(document, false);
}

void HvUnoWordServer::OnClosed(const std::shared_ptr<HvUnoServedDocument>& document)
{
    // The suite has closed it already: a Cancel left by the sinks cannot keep it open.
    const ComPtr<HvUnoWordServer> keep(this);
    Word::FireDocumentBeforeClose(*m_events, DocumentObject(document));
}

void HvUnoWordServer::OnSuiteEnded()
{
    // Its documents went with it; the next call starts the suite again.
    const ComPtr<HvUnoWordServer> keep(this);
    // Gone rather than Close, since there is no suite left to ask. Clearing the list leaves Active
    // with nothing until the next Open.
    for (const auto& document : m_documents)
        document->Gone();
    m_documents.clear();
    RaiseQuit();
}

void HvUnoWordServer::RaiseQuit()
{
    DispParams none;
    m_events->Fire(Word::Event::Quit, none);
}

bool HvUnoWordServer::RaiseBeforeSave(const std::shared_ptr<HvUnoServedDocument>& document, bool saveAsUI)
{
    // Returns the Cancel the sinks left, which only OnSaveCommand acts on.
    return Word::FireDocumentBeforeSave(*m_events, DocumentObject(document), saveAsUI);
}

void HvUnoWordServer::Quit()
{
    std::string failures;
    // Each open document is closed even when another one fails. The failures are gathered, the
    // list is cleared, and they are thrown together, so Quit is raised only when every close
    // succeeded.
    for (const auto& document : m_documents) {
        if (document->Closed())
            continue;
        try {
            document->Close();
        } catch (const HvUnoCallError& error) {
            failures += error.text + "\n";
        }
    }
    m_documents.clear();
    HvUnoCheck(failures.empty(), failures);
    RaiseQuit();
}
