/*
 * Presentation form of HvOfficeFileApp: gives the base PowerPoint's ProgID, event interface,
 * ".ppt" extension, failure text and the presentation's FullName property, and supplies the sink,
 * show and open hooks. The sink is also given the message boxes and the caption. A save of the
 * edited presentation uploads the opened file itself; a close goes to FileClosed.
 */
#include "office/hv_cef_client_ppt_app.h"

#include "office/hv_office_automation.h"
#include "office/hv_office_common.h"
#include "office/hv_office_text.h"
#include "office/hv_ppt_com_event_listener.h"

HvCefClientPptApp::HvCefClientPptApp(HvOfficeEnvironment env)
    : HvOfficeFileApp(std::move(env), Kind{PowerPoint::kProgId, PowerPoint::kEApplication, ".ppt", "打开PPT失败！",
                                           PowerPoint::Presentation::FullName})
{
}

ComPtr<HvComEventSink> HvCefClientPptApp::MakeSink()
{
    return MakeCom<HvCefPptComEventListener>(static_cast<HvCefPptAppEventListener*>(this), m_env.boxes,
                                             m_env.frameworkCaption);
}

void HvCefClientPptApp::ShowApplication()
{
    m_application.SetProperty(PowerPoint::Application::Visible, Variant::I4(1));
    m_application.SetProperty(PowerPoint::Application::WindowState, Variant::I4(3));
}

void HvCefClientPptApp::OpenFile(const std::string& path, bool view)
{
    // The second argument is 1 to view and 0 to edit.
    m_application.GetObject(PowerPoint::Application::Presentations)
        .Call(PowerPoint::Presentations::Open,
              {Variant::Bstr(ToUtf16(path)), Variant::I4(view ? 1 : 0), Variant::I4(0), Variant::I4(1)});
}

// The upload reads the opened file's path, not a copy; only the edited presentation is uploaded,
// and automation failures are shown.
void HvCefClientPptApp::OnPresentationSave(IDispatch* presentation)
{
    try {
        if (IsEditedFile(DispatchDriver{ComPtr<IDispatch>(presentation)}))
            UploadWithSessionCookie(m_env, m_uploadUrl, OpenedFilePath());
    } catch (const AutomationError& error) {
        ShowError(error);
    }
}

void HvCefClientPptApp::OnPresentationClose(IDispatch* presentation)
{
    FileClosed(presentation);
}
