/*
 * Stands in for a scriptable word processor whose objects read and change shared per-document
 * state held by TestWordApp. Each script-facing object (documents, document, bookmarks, range,
 * selection, dialogs) is made on demand per call and holds only a reference to the application and
 * a shared_ptr to one document's state, so two objects for the same document see the same text and
 * bookmarks. Every Handle first passes the call through Word::CheckCall, then picks the member by
 * DISPID, with the last remaining member handled without a test. Files on disk are read when a
 * document opens and written by SaveAs, the Save As dialog and the user's own save. Documents stay
 * in the application's list after closing, so document indices given to the User* calls stay
 * stable.
 */
#include "test_word.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"

namespace {

using StatePtr = std::shared_ptr<TestWordDocumentState>;

// A path that cannot be opened leaves the stream failed, so the iterator range is empty and an
// empty string comes back rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members of each class by name, for scripts that reach the objects by name.
HRESULT WordNames(const std::string& objectClass, std::u16string_view name, DISPID& dispId)
{
    using C = Word::Class;
    // Maps the class name given to TestObject to the enum Word::FindMember needs; a class not
    // listed here resolves no names at all.
    static const std::map<std::string, C> classes{
        {"Application", C::Application},
        {"Documents", C::Documents},
        {"Document", C::Document},
        {"Dialogs", C::Dialogs},
        {"Dialog", C::Dialog},
        {"Selection", C::Selection},
        {"Range", C::Range},
        {"Bookmarks", C::Bookmarks},
        {"Bookmark", C::Bookmark},
        {"InlineShapes", C::InlineShapes},
    };
    // An unknown class gives DISP_E_UNKNOWNNAME, the same code as an unknown member, so a script
    // cannot tell the two apart.
    const auto it = classes.find(objectClass);
    return it == classes.end() ? DISP_E_UNKNOWNNAME : Word::FindMember(it->second, name, dispId);
}

// A place in a document: its end, or a bookmark's text.
class WordRange final : public TestObject {
public:
    // An empty bookmark means the end of the document; any other value names the bookmark whose
    // text this range writes.
    WordRange(TestWordApp& app, StatePtr document, std::u16string bookmark)
        : TestObject("Range", app.Server().Log(), WordNames),
          m_app(app),
          m_document(std::move(document)),
          m_bookmark(std::move(bookmark))
    {
    }
    const std::u16string& BookmarkName() const { return m_bookmark; }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    TestWordApp& m_app;
    StatePtr m_document;
    std::u16string m_bookmark;
};

class WordInlineShapes final : public TestObject {
public:
    WordInlineShapes(TestWordApp& app, StatePtr document)
        : TestObject("InlineShapes", app.Server().Log(), WordNames),
          m_document(std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::InlineShapes, id, kind, params); checked != S_OK)
            return checked;
        // The range passed as argument 3 decides which bookmark the picture is recorded against;
        // anything that is not a WordRange (including no object, since dynamic_cast of a null
        // pointer yields null) records an empty bookmark name.
        auto* range = dynamic_cast<WordRange*>(params.argAt(3)->toDispatch().Get());
        m_document->pictures.emplace_back(range ? range->BookmarkName() : u"", ToUtf8(params.argAt(0)->toString()));
        // Hands the caller's own argument back as the result, so the returned object is the one
        // that was passed in.
        result = params.argAt(3)->deref();
        return S_OK;
    }
    StatePtr m_document;
};

HRESULT WordRange::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    if (const HRESULT checked = Word::CheckCall(Word::Class::Range, id, kind, params); checked != S_OK)
        return checked;
    // Setting Text at the document end appends UTF-8 to the document text, while on a bookmark it
    // replaces that bookmark's UTF-16 text and leaves the document text untouched.
    if (id == Word::Range::Text) {
        if (m_bookmark.empty())
            m_document->text += ToUtf8(params.argAt(0)->toString());
        else
            m_document->bookmarks[m_bookmark] = params.argAt(0)->toString();
        return S_OK;
    }
    if (id == Word::Range::InlineShapes) {
        // Each call builds a new InlineShapes object bound to the same document state, not to this
        // range.
        result = Variant::Dispatch(MakeCom<WordInlineShapes>(m_app, m_document));
        return S_OK;
    }
    // InsertFile, the member left.
    const std::string bytes = ReadFile(ToUtf8(params.argAt(0)->toString()));
    m_document->insertedFiles.push_back(bytes);
    m_document->text += bytes;
    return S_OK;
}

class WordBookmark final : public TestObject {
public:
    WordBookmark(TestWordApp& app, StatePtr document, std::u16string name)
        : TestObject("Bookmark", app.Server().Log(), WordNames),
          m_app(app),
          m_document(std::move(document)),
          m_name(std::move(name))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Bookmark, id, kind, params); checked != S_OK)
            return checked;
        // Every call that passes CheckCall returns a fresh range bound to this bookmark's name,
        // whatever the member.
        result = Variant::Dispatch(MakeCom<WordRange>(m_app, m_document, m_name));
        return S_OK;
    }
    TestWordApp& m_app;
    StatePtr m_document;
    std::u16string m_name;
};

class WordBookmarks final : public TestObject {
public:
    WordBookmarks(TestWordApp& app, StatePtr document)
        : TestObject("Bookmarks", app.Server().Log(), WordNames),
          m_app(app),
          m_document(std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Bookmarks, id, kind, params); checked != S_OK)
            return checked;
        // Both members take the bookmark name as argument 0; the set of names is fixed when the
        // document opens, so Exists is true for a configured bookmark even while its text is
        // empty.
        const std::u16string name = params.argAt(0)->toString();
        const bool exists = m_document->bookmarks.count(name) != 0;
        if (id == Word::Bookmarks::Exists) {
            result = Variant::Bool(exists);
            return S_OK;
        }
        // Item
        if (!exists)
            return DISP_E_EXCEPTION;
        // Item only reaches here for an existing name; a missing one fails with DISP_E_EXCEPTION
        // above.
        result = Variant::Dispatch(MakeCom<WordBookmark>(m_app, m_document, name));
        return S_OK;
    }
    TestWordApp& m_app;
    StatePtr m_document;
};

class WordDocument final : public TestObject {
public:
    WordDocument(TestWordApp& app, StatePtr state)
        : TestObject("Document", app.Server().Log(), WordNames),
          m_app(app),
          m_state(std::move(state))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Document, id, kind, params); checked != S_OK)
            return checked;
        // Property reads are answered first; any get that is not Name, Path or Bookmarks is
        // DISP_E_MEMBERNOTFOUND, so the members below are only reached as methods or puts.
        if (kind == InvokeKind::PropertyGet) {
            switch (id) {
            case Word::Document::Name: result = Variant::Bstr(ToUtf16(m_state->name)); return S_OK;
            case Word::Document::Path: result = Variant::Bstr(ToUtf16(m_state->folder)); return S_OK;
            case Word::Document::Bookmarks:
                result = Variant::Dispatch(MakeCom<WordBookmarks>(m_app, m_state));
                return S_OK;
            default: return DISP_E_MEMBERNOTFOUND;
            }
        }
        if (id == Word::Document::SaveAs) {
            // A sink that sets Cancel leaves the document's name, folder and file unchanged while
            // the call still reports S_OK; with the option off no event is raised at all.
            if (m_app.Server().options.beforeSaveForProgrammaticSaves && m_app.RaiseBeforeSave(m_state, false))
                return S_OK; // cancelled by a sink
            // For example "/tmp/out/a.docx" gives folder "/tmp/out" and name "a.docx", so FullName
            // and the written file become "/tmp/out/a.docx"; ownSaves is not counted here.
            const std::filesystem::path target = ToUtf8(params.argAt(0)->toString());
            m_state->folder = target.parent_path().string();
            m_state->name = target.filename().string();
            m_app.WriteFile(*m_state);
            return S_OK;
        }
        if (id == Word::Document::PrintOut) {
            // Only counts the request; nothing is written or rendered.
            ++m_state->printed;
            return S_OK;
        }
        // Close, the member left.
        m_app.CloseDocument(*m_state);
        return S_OK;
    }
    TestWordApp& m_app;
    StatePtr m_state;
};

class WordDialog final : public TestObject {
public:
    explicit WordDialog(TestWordApp& app) : TestObject("Dialog", app.Server().Log(), WordNames), m_app(app) {}

private:
    // The Save As dialog: the scripted answer; a non-zero one saves under the scripted path.
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Dialog, id, kind, params); checked != S_OK)
            return checked;
        // Answers are consumed one per call, so results {1, 0} answer 1 to the first Show, 0 to
        // the second and 0 to every later one once the queue is empty.
        TestWordOptions& options = m_app.Server().options;
        std::int32_t answer = 0;
        if (!options.saveAsDialogResults.empty()) {
            answer = options.saveAsDialogResults.front();
            options.saveAsDialogResults.pop_front();
        }
        const StatePtr document = m_app.Active();
        // With no open document a non-zero answer is still returned but nothing is renamed or
        // written.
        if (answer != 0 && document) {
            const std::filesystem::path target = options.saveAsDialogPath;
            document->folder = target.parent_path().string();
            document->name = target.filename().string();
            // The before-save event here is raised with SaveAsUI false, as for SaveAs, and a
            // cancel skips only the write.
            if (!options.beforeSaveForProgrammaticSaves || !m_app.RaiseBeforeSave(document, false))
                m_app.WriteFile(*document);
        }
        result = Variant::I4(answer);
        return S_OK;
    }
    TestWordApp& m_app;
};

class WordDialogs final : public TestObject {
public:
    explicit WordDialogs(TestWordApp& app) : TestObject("Dialogs", app.Server().Log(), WordNames), m_app(app) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Dialogs, id, kind, params); checked != S_OK)
            return checked;
        // The dialog index argument is not read; every dialog obtained acts as the Save As dialog.
        result = Variant::Dispatch(MakeCom<WordDialog>(m_app));
        return S_OK;
    }
    TestWordApp& m_app;
};

class WordSelection final : public TestObject {
public:
    WordSelection(TestWordApp& app, StatePtr document)
        : TestObject("Selection", app.Server().Log(), WordNames),
          m_app(app),
          m_document(std::move(document))
    {
    }

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Selection, id, kind, params); checked != S_OK)
            return checked;
        // Reports that the cursor moved no lines, whatever count was asked for.
        if (id == Word::Selection::MoveDown) {
            result = Variant::I4(0);
            return S_OK;
        }
        // Typed text always goes to the end of the document; there is no cursor position.
        if (id == Word::Selection::TypeText) {
            m_document->text += ToUtf8(params.argAt(0)->toString());
            return S_OK;
        }
        // GoTo and Range, the members left: the document's end.
        result = Variant::Dispatch(MakeCom<WordRange>(m_app, m_document, u""));
        return S_OK;
    }
    TestWordApp& m_app;
    StatePtr m_document;
};

class WordDocuments final : public TestObject {
public:
    explicit WordDocuments(TestWordApp& app) : TestObject("Documents", app.Server().Log(), WordNames), m_app(app) {}

private:
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override
    {
        if (const HRESULT checked = Word::CheckCall(Word::Class::Documents, id, kind, params); checked != S_OK)
            return checked;
        // The path must name an existing regular file; otherwise the call fails with
        // DISP_E_EXCEPTION before any state or window is made.
        const std::string path = ToUtf8(params.argAt(0)->toString());
        if (!std::filesystem::is_regular_file(path))
            return DISP_E_EXCEPTION;
        result = Variant::Dispatch(m_app.DocumentObject(m_app.Open(path, Word::OpensReadOnly(params))));
        return S_OK;
    }
    TestWordApp& m_app;
};

} // namespace

TestWord::TestWord(DesktopWindowBoard& windows) : m_windows(windows) {}

TestWord::~TestWord() = default;

void TestWord::Register(ProgIdRegistry& registry)
{
    // Each creation through the ProgID makes a new application and keeps a reference in
    // m_instances, so Last() is always the most recently created one.
    registry.Register(Word::kProgId, [this] {
        m_instances.push_back(MakeCom<TestWordApp>(*this));
        return ComPtr<IDispatch>(m_instances.back());
    });
}

TestWordApp::TestWordApp(TestWord& server)
    : TestObject("Application", server.Log(), WordNames),
      m_server(server),
      m_events(MakeCom<ConnectionPoint>(Word::kApplicationEvents2))
{
}

TestWordApp::~TestWordApp()
{
    // Only documents still holding a window are withdrawn; CloseDocument zeroes the handle, so a
    // closed document is never withdrawn twice.
    for (const StatePtr& document : m_documents)
        if (document->window)
            m_server.Windows().Withdraw(document->window);
}

void* TestWordApp::FindInterface(const Guid& iid)
{
    // Setting noContainer hides the container, so a client cannot reach events at all.
    if (iid == IID_IConnectionPointContainer && !m_server.options.noContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}

HRESULT TestWordApp::FindConnectionPoint(const Guid& iid, IConnectionPoint** out)
{
    *out = nullptr;
    // Out is cleared first so a failing call never leaves the caller's pointer unset.
    if (iid != Word::kApplicationEvents2 || m_server.options.noConnectionPoint)
        return CONNECT_E_NOCONNECTION;
    // The caller receives an owned reference, hence the AddRef before handing out the raw pointer.
    m_events->AddRef();
    *out = m_events.Get();
    return S_OK;
}

ComPtr<IDispatch> TestWordApp::DocumentObject(const StatePtr& document)
{
    return MakeCom<WordDocument>(*this, document);
}

HRESULT TestWordApp::Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result)
{
    if (const HRESULT checked = Word::CheckCall(Word::Class::Application, id, kind, params); checked != S_OK)
        return checked;
    // Visible is the only member answered both as a get and as a put; any other kind of call to it
    // is taken as the put.
    if (id == Word::Application::Visible && kind == InvokeKind::PropertyGet) {
        result = Variant::Bool(m_visible);
        return S_OK;
    }
    if (id == Word::Application::Visible) {
        m_visible = params.argAt(0)->toBool();
        return S_OK;
    }
    if (kind == InvokeKind::PropertyGet) {
        const StatePtr active = Active();
        switch (id) {
        case Word::Application::Documents: result = Variant::Dispatch(MakeCom<WordDocuments>(*this)); return S_OK;
        case Word::Application::ActiveDocument:
            // With no open document ActiveDocument and Selection leave the result as it was and
            // still report S_OK.
            if (active)
                result = Variant::Dispatch(DocumentObject(active));
            return S_OK;
        case Word::Application::Dialogs: result = Variant::Dispatch(MakeCom<WordDialogs>(*this)); return S_OK;
        case Word::Application::Selection:
            if (active)
                result = Variant::Dispatch(MakeCom<WordSelection>(*this, active));
            return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    // Quit, the member left.
    Quit();
    return S_OK;
}

StatePtr TestWordApp::Open(const std::string& path, bool readOnly)
{
    auto document = std::make_shared<TestWordDocumentState>();
    const std::filesystem::path p = path;
    document->folder = p.parent_path().string();
    document->name = p.filename().string();
    document->text = ReadFile(path);
    document->readOnly = readOnly;
    for (const std::u16string& name : m_server.options.bookmarks)
        document->bookmarks[name];
    // The window title comes from the options rule; the default appends a fixed suffix to the file
    // name.
    document->window =
        m_server.Windows().Publish(m_server.options.windowTitle(document->name), Word::kMainWindowClass, *this);
    m_documents.push_back(document);
    return document;
}

StatePtr TestWordApp::Active() const
{
    // Scans newest first, so the most recently opened document that is still open is the active
    // one; null when all are closed.
    for (auto it = m_documents.rbegin(); it != m_documents.rend(); ++it)
        if (!(*it)->closed)
            return *it;
    return nullptr;
}

bool TestWordApp::RaiseBeforeSave(const StatePtr& document, bool saveAsUI)
{
    // The Cancel value the sinks leave is returned, so true means the save must not happen.
    return Word::FireDocumentBeforeSave(*m_events, DocumentObject(document), saveAsUI);
}

void TestWordApp::WriteFile(TestWordDocumentState& document)
{
    // Truncates and writes the text byte for byte with no conversion; a folder that does not exist
    // leaves the file unwritten without an error.
    std::ofstream(document.FullName(), std::ios::binary | std::ios::trunc) << document.text;
}

bool TestWordApp::UserSave(int index, bool saveAsUI)
{
    // at() throws std::out_of_range for an index outside the documents opened so far.
    const StatePtr document = m_documents.at(index);
    // Unlike SaveAs, the user's save always raises the event, whatever
    // beforeSaveForProgrammaticSaves says, and only a save not cancelled counts in ownSaves.
    if (RaiseBeforeSave(document, saveAsUI))
        return false;
    WriteFile(*document);
    ++document->ownSaves;
    return true;
}

bool TestWordApp::UserClose(int index)
{
    const StatePtr document = m_documents.at(index);
    // A sink that cancels leaves the document open and its window published.
    if (Word::FireDocumentBeforeClose(*m_events, DocumentObject(document)))
        return false;
    CloseDocument(*document);
    return true;
}

void TestWordApp::CloseDocument(TestWordDocumentState& document)
{
    document.closed = true;
    // exchange zeroes the stored handle before withdrawing, so repeated closes do nothing further.
    if (document.window)
        m_server.Windows().Withdraw(std::exchange(document.window, 0));
}

void TestWordApp::UserQuit()
{
    Quit();
}

void TestWordApp::Quit()
{
    // Documents are all closed before the Quit event fires, so a sink reacting to it finds no
    // active document; no DocumentBeforeClose is raised for them.
    m_quit = true;
    for (const StatePtr& document : m_documents)
        CloseDocument(*document);
    DispParams none;
    m_events->Fire(Word::Event::Quit, none);
}
