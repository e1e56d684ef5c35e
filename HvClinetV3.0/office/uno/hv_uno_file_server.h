#pragma once
// "Excel.Application" and "Powerpoint.Application" served by the office suite: the application
// objects of the spreadsheet and presentation servers over the suite's workbooks and
// presentations, serving exactly the calls and argument lists the client's workbook and
// presentation objects make; anything else fails with an automation error. Events, on the GUI
// thread:
//   spreadsheet   a save command on a workbook's frame is taken from the suite and raised as
//                 WorkbookBeforeSave (SaveAsUI, by-reference Cancel); the suite saves afterwards
//                 unless Cancel was set. A save past the commands is announced afterwards the same way.
//   presentation  PresentationSave once the suite has written the file, however it was saved.
//   both          a file closed by the user or the suite, and every open file when the suite ends
//                 (ended by the user, crashed, killed), raises WorkbookBeforeClose (by-reference
//                 Cancel) or PresentationClose once it is closed: the suite does not wait for the
//                 sinks, so a Cancel they set keeps nothing open.
//
// GUI thread; shared by reference count (each creation through the registry makes a new one). The
// office process and the window board are borrowed and outlive every server.

#include <memory>
#include <vector>

#include "office/uno/hv_uno_automation.h"
#include "office/uno/hv_uno_save_queue.h"
#include "office/uno/hv_uno_served_document.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/progid_registry.h"

class HvUnoFileServer final : public HvUnoObject, public IConnectionPointContainer {
public:
    enum class Kind { Spreadsheet, Presentation };

    // Registers "Excel.Application" and "Powerpoint.Application"; a creation fails when the suite
    // cannot be reached.
    static void Register(ProgIdRegistry& registry, HvOfficeProcess& office, DesktopWindowBoard& windows);

    HvUnoFileServer(Kind kind, HvOfficeProcess& office, DesktopWindowBoard& windows);

    HRESULT QueryInterface(const Guid& iid, void** out) override { return HvUnoObject::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return HvUnoObject::AddRef(); }
    std::uint32_t Release() override { return HvUnoObject::Release(); }
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override;

    // For the collection object: opens a file (throws HvUnoCallError) and returns its object.
    ComPtr<IDispatch> Open(const std::string& path, bool readOnly);
    Kind GetKind() const { return m_kind; }

private:
    ~HvUnoFileServer() override;
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    void* FindInterface(const Guid& iid) override;

    void OnSaveCommand(const HvUnoServedDocument::Pointer& document, const HvUnoSaveRequest& request);
    void OnSaved(const HvUnoServedDocument::Pointer& document);
    // Raises WorkbookBeforeSave; the Cancel the sinks left.
    bool RaiseBeforeSave(const HvUnoServedDocument::Pointer& document, bool saveAsUI);
    void OnSuiteEnded();
    void RaiseClose(const HvUnoServedDocument::Pointer& document);

    Kind m_kind;
    HvOfficeProcess& m_office;
    DesktopWindowBoard& m_windows;
    ComPtr<ConnectionPoint> m_events;
    std::vector<HvUnoServedDocument::Pointer> m_documents;
    bool m_visible = false;
    bool m_maximized = false;
    int m_endedHandler;
    HvUnoSaveQueue m_saves; // the saves of its documents, one after another
};
