#pragma once
// The document window's rules for its document control: the control's events open and close the
// window's document flag and call the page's OnDocumentOpened / OnDocumentClosed; closing the window
// with a document open first asks the control to close it. The object is the sink advised to the
// control's connection point (HvDsoEventConnection).
//
// GUI thread. Shared by reference count: the window's and the control's point's (while advised).

#include <cstdint>
#include <string>
#include <vector>

#include "office/hv_com_event_sink.h"
#include "platform/automation/connection_point.h"

// Calls script functions of the shown page by name; a page without the function gets no call.
class IHvPageFunctionCaller {
public:
    virtual ~IHvPageFunctionCaller() = default;
    virtual void CallPageFunction(const std::string& name, const std::vector<std::string>& arguments) = 0;
};

class HvDocumentWindowEvents final : public HvComEventSink {
public:
    explicit HvDocumentWindowEvents(IHvPageFunctionCaller& page);

    // The window is closing (its close box): with a document open, the control's close method is
    // invoked first. Closing is never refused, whatever the control answers.
    void OnClose(IDispatch& control);

    bool DocumentOpen() const { return m_documentOpen; }

private:
    // Events 2 and 3 act; 5 and 6 leave their by-reference booleans as they are; others are ignored.
    HRESULT OnEvent(DISPID dispId, const Guid& riid, DispParams& params) override;

    IHvPageFunctionCaller& m_page;
    bool m_documentOpen = false;
};

// A sink's advice on the document control's events, from construction until Disconnect or the end.
class HvDsoEventConnection {
public:
    HvDsoEventConnection() = default;
    // Finds the control's point of its events and advises `sink` there; unconnected on failure.
    HvDsoEventConnection(IDispatch& control, IDispatch& sink);
    ~HvDsoEventConnection() { Disconnect(); }
    HvDsoEventConnection(const HvDsoEventConnection&) = delete;
    HvDsoEventConnection& operator=(const HvDsoEventConnection&) = delete;

    bool Connected() const { return m_cookie != 0; }
    void Disconnect();

private:
    ComPtr<IConnectionPoint> m_point;
    std::uint32_t m_cookie = 0;
};
