/*
 * Answers a small, fixed subset of Excel and PowerPoint automation calls over documents opened in
 * the office suite. The registry makes one HvUnoFileServer per creation; it hands out a collection
 * whose Open goes through the server's Open, and this opens an HvUnoServedDocument and returns a
 * FileObject for it. The server keeps every opened document, hooks its save-command, saved and
 * closed callbacks, and fires the matching Excel or PowerPoint events through its connection
 * point. Saves run one at a time through m_saves. When the suite ends, every open document is
 * reported as closed.
 */
#include "office/uno/hv_uno_file_server.h"

#include <utility>

#include "office/hv_office_automation.h"
#include "office/hv_office_text.h"

namespace {

using Kind = HvUnoFileServer::Kind;

// A workbook or a presentation.
class FileObject final : public HvUnoObject {
public:
    // The ComPtr keeps the server alive as long as a script holds the workbook or presentation
    // object.
    FileObject(HvUnoFileServer& server, HvUnoServedDocument::Pointer document)
        : m_server(&server),
          m_document(std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        // One class serves both kinds, so the accepted DISPIDs are chosen by the server's kind.
        const bool spreadsheet = m_server->GetKind() == Kind::Spreadsheet;
        if (id == (spreadsheet ? Excel::Workbook::FullName : PowerPoint::Presentation::FullName) &&
            kind == InvokeKind::PropertyGet) {
            if (!params.args.empty())
                return DISP_E_TYPEMISMATCH;
            // FullName is the document's current system path, so it follows a StoreAs.
            result = Variant::Bstr(ToUtf16(m_document->Uno().Path()));
            return S_OK;
        }
        if (spreadsheet && id == Excel::Workbook::SaveCopyAs && kind == InvokeKind::Method) {
            // Only a single by-value text argument is accepted; an empty call or a by-reference
            // string fails with a type mismatch.
            if (params.args.size() != 1 || params.argAt(0)->isByRef() || !HvIsText(*params.argAt(0)))
                return DISP_E_TYPEMISMATCH;
            std::string error;
            HvUnoCheck(m_document->Uno().StoreCopy(ToUtf8(params.argAt(0)->toString()), error), error);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    ComPtr<HvUnoFileServer> m_server;
    HvUnoServedDocument::Pointer m_document;
};

// Workbooks or Presentations.
class FileCollection final : public HvUnoObject {
public:
    explicit FileCollection(HvUnoFileServer& server) : m_server(&server) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        const bool spreadsheet = m_server->GetKind() == Kind::Spreadsheet;
        if (id != (spreadsheet ? Excel::Workbooks::Open : PowerPoint::Presentations::Open) ||
            kind != InvokeKind::Method)
            return DISP_E_MEMBERNOTFOUND;
        // The path must be text before the argument shapes are built from it.
        if (params.args.empty() || !HvIsText(*params.argAt(0)))
            return DISP_E_TYPEMISMATCH;
        const std::u16string path = params.argAt(0)->toString();
        // Builds the exact argument list a caller must pass; any other list is rejected.
        const auto shapeFor = [&](bool readOnly) -> std::vector<Variant> {
            if (!spreadsheet)
                return {Variant::Bstr(path), Variant::I4(readOnly ? 1 : 0), Variant::I4(0), Variant::I4(1)};
            // UpdateLinks, ReadOnly (true to view, missing to edit), ten more missing.
            std::vector<Variant> shape{Variant::Bstr(path), Variant::Missing(),
                                       readOnly ? Variant::Bool(true) : Variant::Missing()};
            // Pads the three leading values with Missing to thirteen arguments in all.
            shape.resize(13, Variant::Missing());
            return shape;
        };
        // The read-only shape is tried first. For a workbook, path, Missing, true and ten Missing
        // opens it read-only; path and twelve Missing opens it for editing. For a presentation,
        // (path, 1, 0, 1) opens it read-only and (path, 0, 0, 1) for editing.
        const bool readOnly = HvArgumentsAre(params, shapeFor(true));
        if (!readOnly && !HvArgumentsAre(params, shapeFor(false)))
            return DISP_E_TYPEMISMATCH;
        result = Variant::Dispatch(m_server->Open(ToUtf8(path), readOnly));
        return S_OK;
    }
    ComPtr<HvUnoFileServer> m_server;
};

} // namespace

void HvUnoFileServer::Register(ProgIdRegistry& registry, HvOfficeProcess& office, DesktopWindowBoard& windows)
{
    for (const auto& [progId, kind] :
         {std::pair{Excel::kProgId, Kind::Spreadsheet}, std::pair{PowerPoint::kProgId, Kind::Presentation}}) {
        // In C++17 a lambda cannot capture a structured binding, so kind is copied through an
        // init-capture.
        registry.Register(progId, [kind = kind, &office, &windows]() -> ComPtr<IDispatch> {
            // Returning null makes that creation fail, so a server only exists while the suite can
            // be reached.
            if (!HvUnoServedDocument::SuiteReachable(office))
                return nullptr;
            return MakeCom<HvUnoFileServer>(kind, office, windows);
        });
    }
}

// The event interface depends on the kind. The id returned for the ended handler is kept so the
// destructor can remove it again.
HvUnoFileServer::HvUnoFileServer(Kind kind, HvOfficeProcess& office, DesktopWindowBoard& windows)
    : m_kind(kind),
      m_office(office),
      m_windows(windows),
      m_events(MakeCom<ConnectionPoint>(kind == Kind::Spreadsheet ? Excel::kAppEvents : PowerPoint::kEApplication)),
      m_endedHandler(office.AddEndedHandler([this] { OnSuiteEnded(); }))
{
}

HvUnoFileServer::~HvUnoFileServer()
{
    // Removing the handler stops the office process from calling a destroyed server.
    m_office.RemoveEndedHandler(m_endedHandler);
}

void* HvUnoFileServer::FindInterface(const Guid& iid)
{
    // Returns null for any other iid.
    return iid == IID_IConnectionPointContainer ? static_cast<IConnectionPointContainer*>(this) : nullptr;
}

HRESULT HvUnoFileServer::FindConnectionPoint(const Guid& iid, IConnectionPoint** out)
{
    *out = nullptr;
    Guid own;
    m_events->GetConnectionInterface(&own);
    if (iid != own)
        return CONNECT_E_NOCONNECTION;
    // The out pointer is handed over with its own reference.
    m_events->AddRef();
    *out = m_events.Get();
    return S_OK;
}

HRESULT HvUnoFileServer::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    const bool spreadsheet = m_kind == Kind::Spreadsheet;
    if (kind == InvokeKind::PropertyGet &&
        id == (spreadsheet ? Excel::Application::Workbooks : PowerPoint::Application::Presentations)) {
        if (!params.args.empty())
            return DISP_E_TYPEMISMATCH;
        // Each property get makes a new collection object.
        result = Variant::Dispatch(MakeCom<FileCollection>(*this));
        return S_OK;
    }
    if (kind != InvokeKind::PropertyPut)
        return DISP_E_MEMBERNOTFOUND;
    // Shown: Boolean true for the spreadsheet, I4 1 for the presentation, which is also maximised
    // (WindowState 3). The documents opened afterwards take it over.
    if (id == (spreadsheet ? Excel::Application::Visible : PowerPoint::Application::Visible)) {
        // Only the exact value is accepted: Visible = false fails, so once shown the flag never
        // goes back.
        if (!HvArgumentsAre(params, {spreadsheet ? Variant::Bool(true) : Variant::I4(1)}))
            return DISP_E_TYPEMISMATCH;
        m_visible = true;
        return S_OK;
    }
    if (!spreadsheet && id == PowerPoint::Application::WindowState) {
        if (!HvArgumentsAre(params, {Variant::I4(3)}))
            return DISP_E_TYPEMISMATCH;
        m_maximized = true;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

ComPtr<IDispatch> HvUnoFileServer::Open(const std::string& path, bool readOnly)
{
    // Documents opened before Visible was set are opened hidden.
    auto document = HvUnoServedDocument::Open(m_office, path, HvUnoOpenOptions{readOnly, !m_visible}, m_windows, {});
    // The documents are owned here (and by objects that hold this server), so the server outlives
    // their handlers. Presentations keep their save commands; the event follows the written file.
    HvUnoServedDocument::CommandHandler onCommand;
    if (m_kind == Kind::Spreadsheet)
        onCommand = [this](const auto& held, const HvUnoSaveRequest& request) {
            // The queued call holds a reference to the server until it runs, so releasing the
            // server meanwhile does not free it.
            m_saves.Take([this, keep = ComPtr<HvUnoFileServer>(this), held, request] { OnSaveCommand(held, request); });
        };
    document->Listen(
        std::move(onCommand),
        [this](const auto& held) {
            m_saves.Take([this, keep = ComPtr<HvUnoFileServer>(this), held] { OnSaved(held); });
        },
        [this](const auto& held) { RaiseClose(held); });
    if (m_maximized) {
        std::string error;
        HvUnoCheck(document->Uno().SetMaximized(true, error), error);
    }
    // Kept so OnSuiteEnded can report the document when the suite ends.
    m_documents.push_back(document);
    return MakeCom<FileObject>(*this, document);
}

void HvUnoFileServer::OnSaveCommand(const HvUnoServedDocument::Pointer& document, const HvUnoSaveRequest& request)
{
    const ComPtr<HvUnoFileServer> keep(this); // a sink may release the server inside the event
    // When a sink sets Cancel, the command is not passed to the suite, so nothing is saved.
    // GoOnClosing still receives the request in both cases.
    if (!RaiseBeforeSave(document, request.command == HvUnoSaveCommand::SaveAs))
        document->Forward(request);
    document->GoOnClosing(request);
}

void HvUnoFileServer::OnSaved(const HvUnoServedDocument::Pointer& document)
{
    const ComPtr<HvUnoFileServer> keep(this);
    if (m_kind == Kind::Spreadsheet) {
        // Already saved by the suite: announced as a save without the dialog; Cancel comes too late.
        RaiseBeforeSave(document, false);
        return;
    }
    // Each event gets a new FileObject over the same document.
    const ComPtr<IDispatch> object = MakeCom<FileObject>(*this, document);
    DispParams params{{Variant::Dispatch(object)}};
    m_events->Fire(PowerPoint::Event::PresentationSave, params);
}

void HvUnoFileServer::OnSuiteEnded()
{
    // The files went with the suite; the application has no quit event of its own to say so.
    const ComPtr<HvUnoFileServer> keep(this);
    // Emptying the list before the loop means events raised inside it cannot change what is being
    // walked, and a second call finds nothing.
    const std::vector<HvUnoServedDocument::Pointer> documents = std::exchange(m_documents, {});
    for (const auto& document : documents) {
        // Documents already closed are skipped, so no second close event is raised for them.
        if (document->Closed())
            continue;
        document->Gone();
        RaiseClose(document);
    }
}

void HvUnoFileServer::RaiseClose(const HvUnoServedDocument::Pointer& document)
{
    // The suite has closed it already: a Cancel left by the sinks cannot keep it open.
    const ComPtr<HvUnoFileServer> keep(this);
    const ComPtr<IDispatch> object = MakeCom<FileObject>(*this, document);
    if (m_kind == Kind::Spreadsheet) {
        // Cancel is passed by reference only so that sinks have somewhere to write; its value is
        // never read.
        VariantBool cancel = VARIANT_FALSE;
        DispParams params{{Variant::BoolRef(&cancel), Variant::Dispatch(object)}};
        m_events->Fire(Excel::Event::WorkbookBeforeClose, params);
    } else {
        DispParams params{{Variant::Dispatch(object)}};
        m_events->Fire(PowerPoint::Event::PresentationClose, params);
    }
}

bool HvUnoFileServer::RaiseBeforeSave(const HvUnoServedDocument::Pointer& document, bool saveAsUI)
{
    // Starts as false. Any sink that writes a nonzero value makes this return true, and the save
    // is then not forwarded.
    VariantBool cancel = VARIANT_FALSE;
    const ComPtr<IDispatch> object = MakeCom<FileObject>(*this, document);
    DispParams params{{Variant::BoolRef(&cancel), Variant::Bool(saveAsUI), Variant::Dispatch(object)}};
    m_events->Fire(Excel::Event::WorkbookBeforeSave, params);
    return cancel != VARIANT_FALSE;
}
