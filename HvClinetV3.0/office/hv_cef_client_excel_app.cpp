/*
 * Spreadsheet form of HvOfficeFileApp: hands the base Excel's ProgID, event interface, file
 * extension, failure text and the workbook's FullName property, and fills its hooks for making the
 * event sink, showing the application and opening a file. While a workbook is edited, each save
 * writes a copy to a new temporary path and uploads that copy. A workbook closing is passed to
 * FileClosed.
 */
#include "office/hv_cef_client_excel_app.h"

#include "office/hv_excel_com_event_listener.h"
#include "office/hv_office_automation.h"
#include "office/hv_office_common.h"
#include "office/hv_office_text.h"

HvCefClientExcelApp::HvCefClientExcelApp(HvOfficeEnvironment env)
    : HvOfficeFileApp(std::move(env),
                      Kind{Excel::kProgId, Excel::kAppEvents, ".xls", "打开Excel失败！", Excel::Workbook::FullName})
{
}

ComPtr<HvComEventSink> HvCefClientExcelApp::MakeSink()
{
    return MakeCom<HvCefExcelComEventListener>(static_cast<HvCefExcelAppEventListener*>(this));
}

void HvCefClientExcelApp::ShowApplication()
{
    m_application.SetProperty(Excel::Application::Visible, Variant::Bool(true));
}

void HvCefClientExcelApp::OpenFile(const std::string& path, bool view)
{
    // UpdateLinks, ReadOnly (true to view, missing to edit), then ten more missing.
    std::vector<Variant> args{Variant::Bstr(ToUtf16(path)), Variant::Missing(),
                              view ? Variant::Bool(true) : Variant::Missing()};
    args.resize(13, Variant::Missing());
    m_application.GetObject(Excel::Application::Workbooks).Call(Excel::Workbooks::Open, std::move(args));
}

// Neither saveAsUI nor cancel is touched, so Excel's own save goes ahead. Only the edited file is
// copied; an empty temporary path skips the upload silently, and automation failures are shown
// rather than passed back to Excel.
void HvCefClientExcelApp::OnWorkbookBeforeSave(IDispatch* workbookObject, VariantBool, VariantBool*)
{
    try {
        const DispatchDriver workbook{ComPtr<IDispatch>(workbookObject)};
        if (!IsEditedFile(workbook))
            return;
        const std::string copy = MakeTempPath();
        if (copy.empty())
            return;
        workbook.Call(Excel::Workbook::SaveCopyAs, {Variant::Bstr(ToUtf16(copy))});
        UploadWithSessionCookie(m_env, m_uploadUrl, copy);
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

// Cancel is left untouched; the base decides from the workbook whether its file closed.
void HvCefClientExcelApp::OnWorkbookBeforeClose(IDispatch* workbook, VariantBool*)
{
    FileClosed(workbook);
}
