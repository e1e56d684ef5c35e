/*
 * Handles the word processor's ApplicationEvents2 calls by dispatch id. Quit goes to the owner's
 * onQuit. DocumentBeforeClose and DocumentBeforeSave are first checked for their argument count,
 * then unpacked into the lent document and its flag pointers and handed to the owner, which may
 * write through those pointers. Every other id only writes a debug line, and ids 11 to 13 also
 * refuse a wrong argument count.
 */
#include "office/hv_word_com_event_listener.h"

#include "office/hv_word_automation.h"
#include "platform/debug_output.h"

HvCefWordComEventListener::HvCefWordComEventListener(HvCefWordAppEventListener& owner, IDebugOutput& debug)
    : HvComEventSink(Word::kApplicationEvents2),
      m_owner(owner),
      m_debug(debug)
{
}

HRESULT HvCefWordComEventListener::OnEvent(DISPID dispId, const Guid& riid, DispParams& params)
{
    // IDispatch::Invoke requires IID_NULL as the interface id, so any other value refuses the
    // event before its id is looked at.
    if (riid != IID_NULL)
        return E_INVALIDARG;
    const size_t count = params.args.size();
    switch (dispId) {
    case 1: m_debug.Write("Startup\n"); break;
    case Word::Event::Quit:
        m_debug.Write("Quit\n");
        m_owner.onQuit();
        break;
    case 3: m_debug.Write("DocumentChange\n"); break;
    case 4: m_debug.Write("DocumentOpen\n"); break;
    case 5: m_debug.Write("No dispID yields 00005. This is wierd!\n"); break;
    case Word::Event::DocumentBeforeClose:
        // DocumentBeforeClose carries the document and a by-ref Cancel; any other count is refused
        // before either is read.
        if (count != 2)
            return E_INVALIDARG;
        return BeforeClose(params);
    case 7: m_debug.Write("DocumentBeforePrint\n"); break;
    case Word::Event::DocumentBeforeSave:
        // The debug line comes before the count check, so a malformed DocumentBeforeSave still
        // shows in the debug output.
        m_debug.Write("DocumentBeforeSave\n");
        if (count != 3)
            return E_INVALIDARG;
        return BeforeSave(params);
    case 9: m_debug.Write("New Document\n"); break;
    case 10: m_debug.Write("WindowActivate\n"); break;
    case 11:
        if (count != 2)
            return E_INVALIDARG;
        m_debug.Write("WindowDeactivate\n");
        break;
    case 12:
        if (count != 1)
            return E_INVALIDARG;
        m_debug.Write("WindowSelectionChange\n");
        break;
    case 13:
        if (count != 2)
            return E_INVALIDARG;
        m_debug.Write("WindowBeforeRightClick\n");
        break;
    case 14: m_debug.Write("WindowBeforeDoubleClick\n"); break;
    default: m_debug.Write("An event with a dispID above 000e\n"); break;
    }
    return S_OK;
}

// A flag the server passes is written only through a real pointer to it: a missing pointer or a
// value of another type refuses the event instead of being written into the argument.
HRESULT HvCefWordComEventListener::BeforeClose(DispParams& params)
{
    IDispatch* document = LentObject(params);
    VariantBool* cancel = FlagPointer(params, 0);
    if (!document || !cancel)
        return E_INVALIDARG;
    m_owner.onDocumentBeforeClose(document, cancel);
    return S_OK;
}

// The arguments arrive last first, as IDispatch passes them: Cancel is index 0 and SaveAsUI is
// index 1. If any one of the three cannot be taken, the event is refused and the owner is not
// called.
HRESULT HvCefWordComEventListener::BeforeSave(DispParams& params)
{
    IDispatch* document = LentObject(params);
    VariantBool* saveAsUI = FlagPointer(params, 1);
    VariantBool* cancel = FlagPointer(params, 0);
    if (!document || !saveAsUI || !cancel)
        return E_INVALIDARG;
    m_owner.onDocumentBeforeSave(document, saveAsUI, cancel);
    return S_OK;
}
