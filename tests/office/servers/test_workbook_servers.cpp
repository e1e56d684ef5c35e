/*
 * Stands in for the spreadsheet and presentation servers with one application class whose Kind
 * picks the DISPIDs, event interface and event shapes. The application answers Visible,
 * WindowState (presentation only), Quit and the file collection; the collection opens real files
 * into shared TestOfficeFile state, and each file object reads that state and, for spreadsheets,
 * writes copies. Tests drive user saves and closes directly on the application, which fire the
 * kind's events on its single connection point. Objects handed to scripts are rebuilt per call, so
 * they share nothing but the file state and the log.
 */
#include "test_workbook_servers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "office/hv_office_automation.h"
#include "office/hv_office_text.h"

namespace {

using FilePtr = std::shared_ptr<TestOfficeFile>;
using Kind = TestOfficeApp::Kind;

void Write(const std::string& path, const std::string& text)
{
    // Truncates and writes the text byte for byte; a path that cannot be opened is silently
    // skipped.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A workbook or a presentation.
class OfficeFile final : public TestObject {
public:
    OfficeFile(Kind kind, FilePtr file, std::shared_ptr<InvokeLog> log)
        : TestObject(kind == Kind::Spreadsheet ? "Workbook" : "Presentation", std::move(log)),
          m_kind(kind),
          m_file(std::move(file))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        const DISPID fullName =
            m_kind == Kind::Spreadsheet ? Excel::Workbook::FullName : PowerPoint::Presentation::FullName;
        if (id == fullName && kind == InvokeKind::PropertyGet) {
            result = Variant::Bstr(ToUtf16(m_file->fullName));
            return S_OK;
        }
        // Only a spreadsheet with exactly one argument copies; any other member, kind or argument
        // count is DISP_E_MEMBERNOTFOUND.
        if (m_kind == Kind::Spreadsheet && id == Excel::Workbook::SaveCopyAs && kind == InvokeKind::Method &&
            params.args.size() == 1) {
            const std::string copy = ToUtf8(params.argAt(0)->toString());
            // The copy holds the current in-memory text, and fullName and ownSaves stay as they
            // were.
            Write(copy, m_file->text);
            m_file->copies.push_back(copy);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    Kind m_kind;
    FilePtr m_file;
};

class OfficeFiles final : public TestObject {
public:
    OfficeFiles(TestOfficeApp& app, std::shared_ptr<InvokeLog> log)
        : TestObject(app.GetKind() == Kind::Spreadsheet ? "Workbooks" : "Presentations", log),
          m_app(app),
          m_log(log)
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        const bool spreadsheet = m_app.GetKind() == Kind::Spreadsheet;
        const DISPID open = spreadsheet ? Excel::Workbooks::Open : PowerPoint::Presentations::Open;
        // The argument count must match exactly, 13 for a workbook and 4 for a presentation, or
        // the call is treated as an unknown member.
        if (id != open || kind != InvokeKind::Method || params.args.size() != (spreadsheet ? 13u : 4u))
            return DISP_E_MEMBERNOTFOUND;
        const std::string path = ToUtf8(params.argAt(0)->toString());
        if (!std::filesystem::is_regular_file(path))
            return DISP_E_EXCEPTION;
        // Read-only comes from argument 2 as a bool for a workbook, but from argument 1 as an
        // integer for a presentation, where any non-zero value counts.
        const bool readOnly = spreadsheet ? params.argAt(2)->toBool() : params.argAt(1)->toInt() != 0;
        result = Variant::Dispatch(MakeCom<OfficeFile>(m_app.GetKind(), m_app.Open(path, readOnly), m_log));
        return S_OK;
    }
    TestOfficeApp& m_app;
    std::shared_ptr<InvokeLog> m_log;
};

} // namespace

TestOfficeApp::TestOfficeApp(Kind kind, const TestOfficeOptions& options, std::shared_ptr<InvokeLog> log)
    : TestObject("Application", std::move(log)),
      m_kind(kind),
      m_options(options),
      m_eventInterface(kind == Kind::Spreadsheet ? Excel::kAppEvents : PowerPoint::kEApplication),
      m_events(MakeCom<ConnectionPoint>(m_eventInterface))
{
}

void* TestOfficeApp::FindInterface(const Guid& iid)
{
    if (iid == IID_IConnectionPointContainer && !m_options.noContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}

HRESULT TestOfficeApp::FindConnectionPoint(const Guid& iid, IConnectionPoint** out)
{
    *out = nullptr;
    if (iid != m_eventInterface || m_options.noConnectionPoint)
        return CONNECT_E_NOCONNECTION;
    m_events->AddRef();
    *out = m_events.Get();
    return S_OK;
}

HRESULT TestOfficeApp::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    const bool spreadsheet = m_kind == Kind::Spreadsheet;
    if (kind == InvokeKind::Method && id == (spreadsheet ? Excel::Application::Quit : PowerPoint::Application::Quit)) {
        // Quit only records the request; files are not closed and no event fires.
        m_quit = true;
        return S_OK;
    }
    if (kind == InvokeKind::PropertyPut && params.args.size() == 1) {
        if (id == (spreadsheet ? Excel::Application::Visible : PowerPoint::Application::Visible)) {
            m_visible = params.argAt(0)->toBool();
            return S_OK;
        }
        // WindowState is accepted only by the presentation server; the spreadsheet falls through
        // to DISP_E_MEMBERNOTFOUND.
        if (!spreadsheet && id == PowerPoint::Application::WindowState) {
            m_windowState = params.argAt(0)->toInt();
            return S_OK;
        }
    }
    if (kind == InvokeKind::PropertyGet &&
        id == (spreadsheet ? Excel::Application::Workbooks : PowerPoint::Application::Presentations)) {
        result = Variant::Dispatch(MakeCom<OfficeFiles>(*this, SharedLog()));
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

FilePtr TestOfficeApp::Open(const std::string& path, bool readOnly)
{
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives empty text; the file starts open, unsaved and with no copies.
    auto file = std::make_shared<TestOfficeFile>(
        TestOfficeFile{path, std::string(std::istreambuf_iterator<char>(in), {}), readOnly, false, 0, {}});
    m_files.push_back(file);
    return file;
}

ComPtr<IDispatch> TestOfficeApp::FileObject(const FilePtr& file)
{
    // A new wrapper each call; wrappers for the same file share its state.
    return MakeCom<OfficeFile>(m_kind, file, SharedLog());
}

bool TestOfficeApp::UserSave(int index, const std::string& newText)
{
    const FilePtr file = m_files.at(index);
    // The new text is kept in memory before the event, so even a cancelled save changes the text
    // while the file on disk stays as it was.
    file->text = newText;
    const ComPtr<IDispatch> object = FileObject(file);
    if (m_kind == Kind::Spreadsheet) {
        VariantBool cancel = VARIANT_FALSE;
        // Arguments are stored last first, so the workbook listed last is the event's first
        // argument and Cancel, by reference, its last.
        DispParams params{{Variant::BoolRef(&cancel), Variant::Bool(false), Variant::Dispatch(object)}};
        m_events->Fire(Excel::Event::WorkbookBeforeSave, params);
        if (cancel != VARIANT_FALSE)
            return false;
        Write(file->fullName, file->text);
        ++file->ownSaves;
        return true;
    }
    // The presentation server reports the save once the file is written.
    Write(file->fullName, file->text);
    ++file->ownSaves;
    DispParams params{{Variant::Dispatch(object)}};
    m_events->Fire(PowerPoint::Event::PresentationSave, params);
    return true;
}

void TestOfficeApp::UserClose(int index)
{
    const FilePtr file = m_files.at(index);
    const ComPtr<IDispatch> object = FileObject(file);
    if (m_kind == Kind::Spreadsheet) {
        VariantBool cancel = VARIANT_FALSE;
        DispParams params{{Variant::BoolRef(&cancel), Variant::Dispatch(object)}};
        // Only the spreadsheet close can be cancelled; a cancelled close returns with the file
        // left open.
        m_events->Fire(Excel::Event::WorkbookBeforeClose, params);
        if (cancel != VARIANT_FALSE)
            return;
    } else {
        DispParams params{{Variant::Dispatch(object)}};
        m_events->Fire(PowerPoint::Event::PresentationClose, params);
    }
    file->closed = true;
}

void TestOfficeApps::Register(ProgIdRegistry& registry)
{
    // Every creation makes a new instance sharing this object's log and a reference to its
    // options, so options changed later are seen by instances already made.
    registry.Register(m_kind == TestOfficeApp::Kind::Spreadsheet ? Excel::kProgId : PowerPoint::kProgId, [this] {
        m_instances.push_back(MakeCom<TestOfficeApp>(m_kind, options, m_log));
        return ComPtr<IDispatch>(m_instances.back());
    });
}
