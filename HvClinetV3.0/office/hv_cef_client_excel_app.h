#pragma once
// The client's spreadsheet object: views and edits one server workbook at a time in
// "Excel.Application". While editing, every save of the workbook also writes a fresh copy with
// SaveCopyAs into a new temporary file and uploads that copy; the server's own save goes on.
// Thread and ownership as HvOfficeFileApp.

#include "bridge/services/hv_office_services.h"
#include "office/hv_office_event_listeners.h"
#include "office/hv_office_file_app.h"

class HvCefClientExcelApp final : public IHvExcelService, public HvOfficeFileApp, private HvCefExcelAppEventListener {
public:
    explicit HvCefClientExcelApp(HvOfficeEnvironment env);

    bool ViewRemoteExcel(const std::string& url) override { return ViewOrEdit(url, std::nullopt); }
    bool EditRemoteExcel(const std::string& url, const std::string& uploadUrl) override
    {
        return ViewOrEdit(url, uploadUrl);
    }

private:
    void OnWorkbookBeforeClose(IDispatch* workbook, VariantBool* cancel) override;
    void OnWorkbookBeforeSave(IDispatch* workbook, VariantBool saveAsUI, VariantBool* cancel) override;

    ComPtr<HvComEventSink> MakeSink() override;
    void ShowApplication() override;
    void OpenFile(const std::string& path, bool view) override;
};
