/*
 * Validates the spreadsheet's close and save events and forwards them to the owner. A call is
 * refused with E_INVALIDARG, before the owner sees it, when its riid is not null, its argument
 * count is wrong, or its workbook or flag is missing.
 */
#include "office/hv_excel_com_event_listener.h"

#include "office/hv_office_automation.h"

HvCefExcelComEventListener::HvCefExcelComEventListener(HvCefExcelAppEventListener* owner)
    : HvComEventSink(Excel::kAppEvents),
      m_owner(owner)
{
}

HRESULT HvCefExcelComEventListener::OnEvent(DISPID dispId, const Guid& riid, DispParams& params)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    if (dispId == Excel::Event::WorkbookBeforeClose) {
        if (params.args.size() != 2)
            return E_INVALIDARG;
        IDispatch* workbook = LentObject(params);
        // Cancel is the event's last parameter, so it sits at index 0 in the reversed array.
        VariantBool* cancel = FlagPointer(params, 0);
        if (!workbook || !cancel)
            return E_INVALIDARG;
        if (m_owner)
            m_owner->OnWorkbookBeforeClose(workbook, cancel);
    } else if (dispId == Excel::Event::WorkbookBeforeSave) {
        if (params.args.size() != 3)
            return E_INVALIDARG;
        IDispatch* workbook = LentObject(params);
        // SaveAsUI sits at index 1 and is passed on by value. Cancel goes as a pointer, so the
        // owner can write to it to stop the save.
        const std::optional<VariantBool> saveAsUI = FlagValue(params, 1);
        VariantBool* cancel = FlagPointer(params, 0);
        if (!workbook || !saveAsUI || !cancel)
            return E_INVALIDARG;
        if (m_owner)
            m_owner->OnWorkbookBeforeSave(workbook, *saveAsUI, cancel);
    }
    return S_OK;
}
