/*
 * Turns the document control's open and close events into the page's callbacks and tracks whether
 * a document is open. That flag decides whether closing the window first invokes the control's
 * close method.
 */
#include "office/hv_document_window_events.h"

#include "office/hv_office_dso_framer_control.h"

HRESULT HvDocumentWindowEvents::Invoke(DISPID dispId, InvokeKind, DispParams&, Variant* result)
{
    if (result)
        *result = Variant();
    switch (dispId) {
    case kDsoEventDocumentOpened:
        m_documentOpen = true;
        // The page receives two empty strings as its arguments.
        m_page.CallPageFunction("OnDocumentOpened", {"", ""});
        break;
    case kDsoEventDocumentClosed:
        m_page.CallPageFunction("OnDocumentClosed", {});
        // Cleared only after the page call, so DocumentOpen still reports true during
        // OnDocumentClosed.
        m_documentOpen = false;
        break;
    default:
        break;
    }
    return S_OK;
}

void HvDocumentWindowEvents::OnClose(IDispatch& control)
{
    if (!m_documentOpen)
        return;
    DispParams none;
    control.Invoke(kDsoMethodCloseDocument, InvokeKind::Method, none, nullptr);
}
