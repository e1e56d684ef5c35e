#pragma once
// Scriptable spreadsheet ("Excel.Application") and presentation ("Powerpoint.Application") servers,
// for tests only. Each creation makes a new application instance. Files are real: Open takes a
// path, the user's save writes the file's text back, SaveCopyAs writes a copy. Events go out with
// the argument shapes of the real servers: WorkbookBeforeSave (workbook, SaveAsUI by value, Cancel
// by reference) before the spreadsheet saves, PresentationSave after the presentation's file is
// written, the close events when a file closes. Failures on demand as for the test word processor.
//
// Test thread. The TestOfficeApps outlives every object it made (declare it first in a test).

#include <memory>
#include <string>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/progid_registry.h"
#include "test_object.h"

struct TestOfficeFile {
    std::string fullName;
    std::string text;      // what the file holds after a save
    bool readOnly = false; // as opened
    bool closed = false;
    int ownSaves = 0;
    std::vector<std::string> copies; // SaveCopyAs targets, in order
};

struct TestOfficeOptions {
    bool noContainer = false;
    bool noConnectionPoint = false;
};

// One application instance of either server.
class TestOfficeApp final : public TestObject, public IConnectionPointContainer {
public:
    enum class Kind { Spreadsheet, Presentation };
    TestOfficeApp(Kind kind, const TestOfficeOptions& options, std::shared_ptr<InvokeLog> log);

    HRESULT QueryInterface(const Guid& iid, void** out) override { return TestObject::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return TestObject::AddRef(); }
    std::uint32_t Release() override { return TestObject::Release(); }
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override;

    // The user's acts. UserSave: true when the server saved the file itself.
    bool UserSave(int file, const std::string& newText);
    void UserClose(int file);

    TestOfficeFile& File(int index) { return *m_files.at(index); }
    int FileCount() const { return static_cast<int>(m_files.size()); }
    bool Visible() const { return m_visible; }
    int WindowState() const { return m_windowState; }
    bool QuitCalled() const { return m_quit; }
    int ConnectedSinks() const { return m_events->Count(); }

    // For the objects of this application.
    std::shared_ptr<TestOfficeFile> Open(const std::string& path, bool readOnly);
    Kind GetKind() const { return m_kind; }

private:
    ~TestOfficeApp() override = default;
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    void* FindInterface(const Guid& iid) override;
    ComPtr<IDispatch> FileObject(const std::shared_ptr<TestOfficeFile>& file);

    Kind m_kind;
    const TestOfficeOptions& m_options;
    Guid m_eventInterface;
    ComPtr<ConnectionPoint> m_events;
    std::vector<std::shared_ptr<TestOfficeFile>> m_files;
    bool m_visible = false;
    int m_windowState = 0;
    bool m_quit = false;
};

class TestOfficeApps {
public:
    explicit TestOfficeApps(TestOfficeApp::Kind kind) : m_kind(kind) {}

    TestOfficeOptions options;
    const std::shared_ptr<InvokeLog>& Log() const { return m_log; }
    void Register(ProgIdRegistry& registry);
    const std::vector<ComPtr<TestOfficeApp>>& Instances() const { return m_instances; }
    TestOfficeApp& Last() { return *m_instances.back(); }

private:
    TestOfficeApp::Kind m_kind;
    std::shared_ptr<InvokeLog> m_log = std::make_shared<InvokeLog>();
    std::vector<ComPtr<TestOfficeApp>> m_instances;
};
