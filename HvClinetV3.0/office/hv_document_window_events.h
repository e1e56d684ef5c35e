#pragma once
// The document window's rules for its document control: the control's events open and close the
// window's document flag and call the page's OnDocumentOpened / OnDocumentClosed; closing the window
// with a document open first asks the control to close it. The object is the sink advised to the
// control's events.
//
// GUI thread. Owned by the window (shared with the control's sink list).

#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

// Calls script functions of the shown page by name; a page without the function gets no call.
class IHvPageFunctionCaller {
public:
    virtual ~IHvPageFunctionCaller() = default;
    virtual void CallPageFunction(const std::string& name, const std::vector<std::string>& arguments) = 0;
};

class HvDocumentWindowEvents final : public IDispatch {
public:
    explicit HvDocumentWindowEvents(IHvPageFunctionCaller& page) : m_page(page) {}

    // Events 2 and 3 act; 5 and 6 leave their by-reference booleans as they are; others are ignored.
    HRESULT Invoke(DISPID dispId, InvokeKind kind, DispParams& params, Variant* result) override;

    // The window is closing (its close box): with a document open, the control's close method is
    // invoked first. Closing is never refused.
    void OnClose(IDispatch& control);

    bool DocumentOpen() const { return m_documentOpen; }

private:
    IHvPageFunctionCaller& m_page;
    bool m_documentOpen = false;
};
