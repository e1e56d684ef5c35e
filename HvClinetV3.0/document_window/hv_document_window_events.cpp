/*
 * Turns the document control's events into the window's document flag and page calls, and links a
 * sink to the control's event point. When the control reports an opened document, the flag is set
 * before the page hears of it. When it reports a closed one, the page hears of it before the flag
 * is cleared. HvDsoEventConnection keeps the connection point and the advise cookie together, and
 * a nonzero cookie alone marks it connected.
 */
#include "document_window/hv_document_window_events.h"

#include "document_window/hv_office_dso_framer_control.h"
#include "platform/automation/dispatch_driver.h"

HvDocumentWindowEvents::HvDocumentWindowEvents(IHvPageFunctionCaller& page)
    : HvComEventSink(kDsoFramerEvents),
      m_page(page)
{
}

HRESULT HvDocumentWindowEvents::OnEvent(DISPID dispId, const Guid&, DispParams&)
{
    switch (dispId) {
    case kDsoEventDocumentOpened:
        m_documentOpen = true;
        // The page's function gets two empty text arguments.
        m_page.CallPageFunction("OnDocumentOpened", {"", ""});
        break;
    case kDsoEventDocumentClosed:
        m_page.CallPageFunction("OnDocumentClosed", {});
        // The flag is cleared only after the page's handler has returned.
        m_documentOpen = false;
        break;
    default: break;
    }
    return S_OK;
}

void HvDocumentWindowEvents::OnClose(IDispatch& control)
{
    // With no document open, the control is not asked to do anything.
    if (!m_documentOpen)
        return;
    try {
        DispatchDriver(ComPtr<IDispatch>(&control)).Call(kDsoMethodCloseDocument);
    } catch (const AutomationError&) {
        // The window ends all the same: what the control does with its document is its own affair.
    }
}

HvDsoEventConnection::HvDsoEventConnection(IDispatch& control, IDispatch& sink)
{
    const auto container = ComPtr<IDispatch>(&control).As<IConnectionPointContainer>(IID_IConnectionPointContainer);
    IConnectionPoint* point = nullptr;
    // On any failure here, m_point stays empty and m_cookie stays 0, so Connected() is false and
    // Disconnect does nothing.
    if (!container || FAILED(container->FindConnectionPoint(kDsoFramerEvents, &point)) || !point)
        return;
    // Takes over the reference carried by the out-parameter, without adding another.
    m_point = ComPtr<IConnectionPoint>::Adopt(point);
    if (FAILED(m_point->Advise(&sink, &m_cookie))) {
        // Dropping the point and zeroing the cookie keeps a later Disconnect from calling Unadvise
        // with a cookie that was never given.
        m_point.Reset();
        m_cookie = 0;
    }
}

void HvDsoEventConnection::Disconnect()
{
    if (m_point && m_cookie != 0)
        m_point->Unadvise(m_cookie);
    // Reset every time, so a second Disconnect, or the destructor after an explicit one, does
    // nothing.
    m_point.Reset();
    m_cookie = 0;
}
