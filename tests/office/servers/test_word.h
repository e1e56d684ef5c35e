#pragma once
// A scriptable word-processor server for "Word.Application", for tests only. Each creation makes a
// new application instance (kept in Instances()). Documents are real files: Open reads one, SaveAs
// and the user's own save write the document's text back. It publishes a window of class "OpusApp"
// per open document, titled by a rule, and raises ApplicationEvents2 with the argument shapes a
// real server uses (BeforeSave with Cancel and SaveAsUI by reference, also for its own SaveAs when
// asked). Members are also found by name (GetIDsOfNames), as a page script reaches them.
// Failures on demand: no connection-point container, no connection point, any call through
// the log's FailOn.
//
// Test thread. The TestWord outlives every object it made (declare it first in a test).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "test_object.h"

class TestWordApp;

// One open document, as the server knows it.
struct TestWordDocumentState {
    std::string folder; // Path
    std::string name;   // Name
    std::string text;   // the bytes SaveAs writes
    bool readOnly = false;
    bool closed = false;
    int ownSaves = 0; // saves the server made itself (not cancelled)
    int printed = 0;
    std::map<std::u16string, std::u16string> bookmarks;           // name -> text
    std::vector<std::pair<std::u16string, std::string>> pictures; // (bookmark, file)
    std::vector<std::string> insertedFiles;                       // the bytes of each InsertFile
    std::uint64_t window = 0;
    std::string FullName() const { return folder + "/" + name; }
};

struct TestWordOptions {
    bool noContainer = false;
    bool noConnectionPoint = false;
    // Raise DocumentBeforeSave for SaveAs and for a name chosen in the Save As dialog too.
    bool beforeSaveForProgrammaticSaves = true;
    // The title of a document's window.
    std::function<std::string(const std::string& name)> windowTitle = [](const std::string& name) {
        return name + " - 文字处理";
    };
    // Bookmarks every opened document has.
    std::vector<std::u16string> bookmarks;
    // Answers of the Save As dialog, in order (0 when none is left), and the full path a non-zero
    // answer saves to.
    std::deque<std::int32_t> saveAsDialogResults;
    std::string saveAsDialogPath;
};

class TestWord {
public:
    explicit TestWord(DesktopWindowBoard& windows);
    ~TestWord();

    TestWordOptions options;
    const std::shared_ptr<InvokeLog>& Log() const { return m_log; }
    DesktopWindowBoard& Windows() { return m_windows; }

    void Register(ProgIdRegistry& registry);
    const std::vector<ComPtr<TestWordApp>>& Instances() const { return m_instances; }
    TestWordApp& Last() { return *m_instances.back(); }

private:
    DesktopWindowBoard& m_windows;
    std::shared_ptr<InvokeLog> m_log = std::make_shared<InvokeLog>();
    std::vector<ComPtr<TestWordApp>> m_instances;
};

class TestWordApp final : public TestObject, public IConnectionPointContainer, private IPublishedWindow {
public:
    TestWordApp(TestWord& server);

    HRESULT QueryInterface(const Guid& iid, void** out) override { return TestObject::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return TestObject::AddRef(); }
    std::uint32_t Release() override { return TestObject::Release(); }
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override;

    // The user's acts. Each returns what the server then did.
    // Ctrl+S (saveAsUI false) or Save As (true): true when the server saved the file itself.
    bool UserSave(int document, bool saveAsUI = false);
    // Closing the document: true when it closed.
    bool UserClose(int document);
    // Quitting the application.
    void UserQuit();
    // Typing into a document.
    void UserTypes(int document, const std::string& text) { m_documents.at(document)->text += text; }

    TestWordDocumentState& Document(int index) { return *m_documents.at(index); }
    int DocumentCount() const { return static_cast<int>(m_documents.size()); }
    bool Visible() const { return m_visible; }
    bool QuitCalled() const { return m_quit; }
    int ConnectedSinks() const { return m_events->Count(); }
    // The window calls the client made, in order ("maximise", "top", "foreground").
    const std::vector<std::string>& WindowCalls() const { return m_windowCalls; }

    // For the objects of this application.
    std::shared_ptr<TestWordDocumentState> Open(const std::string& path, bool readOnly);
    std::shared_ptr<TestWordDocumentState> Active() const;
    // Raises DocumentBeforeSave; the Cancel the sinks left.
    bool RaiseBeforeSave(const std::shared_ptr<TestWordDocumentState>& document, bool saveAsUI);
    void WriteFile(TestWordDocumentState& document);
    void CloseDocument(TestWordDocumentState& document);
    void Quit();
    TestWord& Server() { return m_server; }
    ComPtr<IDispatch> DocumentObject(const std::shared_ptr<TestWordDocumentState>& document);

private:
    ~TestWordApp() override;
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    void* FindInterface(const Guid& iid) override;
    void ShowMaximized() override { m_windowCalls.push_back("maximise"); }
    void BringToTop() override { m_windowCalls.push_back("top"); }
    void SetForeground() override { m_windowCalls.push_back("foreground"); }

    TestWord& m_server;
    ComPtr<ConnectionPoint> m_events;
    std::vector<std::shared_ptr<TestWordDocumentState>> m_documents;
    std::vector<std::string> m_windowCalls;
    bool m_visible = false;
    bool m_quit = false;
};
