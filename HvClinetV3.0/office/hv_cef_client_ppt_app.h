#pragma once
// The client's presentation object: views and edits one server presentation at a time in
// "Powerpoint.Application". While editing, every save the server reports uploads the opened file,
// which the server has written by then. Thread and ownership as HvOfficeFileApp.

#include "bridge/services/hv_office_services.h"
#include "office/hv_office_event_listeners.h"
#include "office/hv_office_file_app.h"

class HvCefClientPptApp final : public IHvPptService, public HvOfficeFileApp, private HvCefPptAppEventListener {
public:
    explicit HvCefClientPptApp(HvOfficeEnvironment env);

    bool ViewRemotePpt(const std::string& url) override { return ViewOrEdit(url, std::nullopt); }
    bool EditRemotePpt(const std::string& url, const std::string& uploadUrl) override
    {
        return ViewOrEdit(url, uploadUrl);
    }

private:
    void OnPresentationClose(IDispatch* presentation) override;
    void OnPresentationSave(IDispatch* presentation) override;
    void OnPresentationOpen(IDispatch*) override {}
    void OnPresentationBeforeSave(IDispatch*, VariantBool) override {}

    ComPtr<HvComEventSink> MakeSink() override;
    void ShowApplication() override;
    void OpenFile(const std::string& path, bool view) override;
};
