#pragma once
// "Word.Application" served by the office suite: the application object of the word processor's
// automation interface over the suite's text documents. It serves exactly the calls and argument
// lists the client and the print agent make (the Word header's rows); any other member or shape
// fails with an automation error. Each document it opens is published as a desktop window and has
// its frame's save commands taken: a save raises DocumentBeforeSave (Cancel and SaveAsUI by
// reference) on the GUI thread, and the suite's own save is carried out only when Cancel stays 0.
// A save that bypassed the commands (the prompt on close) is announced afterwards the same way.
// A document closed by the user or the suite raises DocumentBeforeClose (by-reference Cancel) once
// it is closed: the suite does not wait for the sinks, so a Cancel they set keeps nothing open.
// The application's Quit is raised when the client quits it and when the suite ends (ended by the
// user, crashed, killed); the next call then starts the suite again.
//
// GUI thread; shared by reference count (each creation through the registry makes a new one). The
// office process and the window board are borrowed and outlive every server.

#include <memory>
#include <string>
#include <vector>

#include "office/hv_word_automation.h"
#include "office/uno/hv_office_process.h"
#include "office/uno/hv_uno_automation.h"
#include "office/uno/hv_uno_save_queue.h"
#include "office/uno/hv_uno_served_document.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"

class HvUnoWordServer final : public HvUnoObject, public IConnectionPointContainer {
public:
    // Registers "Word.Application"; a creation fails when the suite cannot be reached.
    static void Register(ProgIdRegistry& registry, HvOfficeProcess& office, DesktopWindowBoard& windows);

    HvUnoWordServer(HvOfficeProcess& office, DesktopWindowBoard& windows);

    HRESULT QueryInterface(const Guid& iid, void** out) override { return HvUnoObject::QueryInterface(iid, out); }
    std::uint32_t AddRef() override { return HvUnoObject::AddRef(); }
    std::uint32_t Release() override { return HvUnoObject::Release(); }
    HRESULT GetIDsOfNames(const std::u16string& name, DISPID& dispId) override
    {
        return Word::FindMember(Word::Class::Application, name, dispId);
    }
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override;

    // For the server's objects: opening (throws HvUnoCallError), the active document (the last
    // opened one still open), the automation object of a document.
    std::shared_ptr<HvUnoServedDocument> Open(const std::string& path, bool readOnly);
    std::shared_ptr<HvUnoServedDocument> Active() const;
    ComPtr<IDispatch> DocumentObject(const std::shared_ptr<HvUnoServedDocument>& document);

private:
    ~HvUnoWordServer() override;
    HRESULT Handle(DISPID id, InvokeKind kind, DispParams& params, Variant& result) override;
    void* FindInterface(const Guid& iid) override;

    void OnSaveCommand(const std::shared_ptr<HvUnoServedDocument>& document, const HvUnoSaveRequest& request);
    void OnSaveDone(const std::shared_ptr<HvUnoServedDocument>& document);
    void OnClosed(const std::shared_ptr<HvUnoServedDocument>& document);
    void OnSuiteEnded();
    void RaiseQuit();
    // Raises DocumentBeforeSave; the Cancel the sinks left.
    bool RaiseBeforeSave(const std::shared_ptr<HvUnoServedDocument>& document, bool saveAsUI);
    void Quit();

    HvOfficeProcess& m_office;
    DesktopWindowBoard& m_windows;
    ComPtr<ConnectionPoint> m_events;
    std::vector<std::shared_ptr<HvUnoServedDocument>> m_documents;
    bool m_visible = false;
    int m_endedHandler;
    HvUnoSaveQueue m_saves; // the saves of its documents, one after another
};
