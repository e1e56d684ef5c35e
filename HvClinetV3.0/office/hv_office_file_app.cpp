/*
 * Per operation, ViewOrEdit releases the held server and downloads the file to a new temporary
 * path. It then creates the server by ProgID, connects the subclass's sink to its events and has
 * the subclass open the file. m_opened keeps the path that opened, and IsEditedFile and FileClosed
 * match the server's full name against it. LetGo is the one teardown.
 */
#include "office/hv_office_file_app.h"

#include <filesystem>

#include "office/hv_office_common.h"
#include "office/hv_office_text.h"
#include "platform/automation/progid_registry.h"
#include "platform/message_box.h"

HvOfficeFileApp::HvOfficeFileApp(HvOfficeEnvironment env, Kind kind) : m_env(std::move(env)), m_kind(kind) {}

HvOfficeFileApp::~HvOfficeFileApp()
{
    LetGo();
}

void HvOfficeFileApp::LetGo()
{
    // Unadvise comes before the sink is dropped, so the server stops calling into it first.
    if (m_connectionPoint) {
        m_connectionPoint->Unadvise(m_sink ? m_sink->cookie : 0);
        m_connectionPoint.Reset();
    }
    m_sink.Reset();
    m_application.ReleaseDispatch();
}

bool HvOfficeFileApp::Start()
{
    try {
        if (FAILED(m_application.CreateDispatch(m_env.servers, m_kind.progId)))
            return false;
        if (const auto container =
                m_application.QueryInterface<IConnectionPointContainer>(IID_IConnectionPointContainer)) {
            IConnectionPoint* point = nullptr;
            // A failed search and a null point are treated alike: the user is told, and the server
            // is still shown and used without events.
            if (FAILED(container->FindConnectionPoint(m_kind.events, &point)) || !point) {
                m_env.boxes.Show(
                    MessageBoxRequest{"Couldn't?find?connection?point?via?event?GUID.", m_env.frameworkCaption});
            } else {
                m_connectionPoint = ComPtr<IConnectionPoint>::Adopt(point);
                m_sink = MakeSink();
                m_connectionPoint->Advise(m_sink.Get(), &m_sink->cookie);
            }
        }
        ShowApplication();
        return true;
    } catch (const AutomationError&) {
        LetGo();
        return false; // told as a start failure
    }
}

std::string HvOfficeFileApp::MakeTempPath() const
{
    return MakeTempDocumentPath(m_env.cacheFolder, "pkm", m_kind.extension);
}

bool HvOfficeFileApp::ViewOrEdit(const std::string& url, const std::optional<std::string>& uploadUrl)
{
    const HvOperationScope operation(m_inOperation);
    // False when another operation is still inside its modal windows, for example a page call
    // arriving during the download dialog.
    if (!operation.Entered())
        return false;

    // The previous server goes first, even if this operation then fails.
    LetGo();
    m_view = !uploadUrl;
    if (uploadUrl)
        m_uploadUrl = *uploadUrl;
    const std::string path = MakeTempPath();
    if (path.empty())
        return false;
    // The download's outcome is judged only by whether the file exists afterwards.
    m_env.transfers.DownloadWithDialog(IHvOfficeTransfers::Dialog::Stages, url, path);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    if (!Start()) {
        m_env.boxes.Show(MessageBoxRequest{m_kind.startFailure, m_env.frameworkCaption});
        std::filesystem::remove(path, error); // its ".tmp" companion stays until exit
        return false;
    }
    try {
        OpenFile(path, m_view);
        // Set only after a successful open, so a close before that never matches.
        m_opened = path;
        return true;
    } catch (const AutomationError& e) {
        ShowError(e);
        return false;
    }
}

bool HvOfficeFileApp::IsEditedFile(const DispatchDriver& file) const
{
    // An exact string compare of the server's full name with the opened path; a view never counts
    // as edited.
    return !m_view && ToUtf8(file.GetProperty(m_kind.fullName).toString()) == m_opened;
}

void HvOfficeFileApp::FileClosed(IDispatch* file)
{
    try {
        if (ToUtf8(DispatchDriver(ComPtr<IDispatch>(file)).GetProperty(m_kind.fullName).toString()) == m_opened)
            LetGo();
    } catch (const AutomationError& e) {
        ShowError(e);
    }
}

void HvOfficeFileApp::ShowError(const AutomationError& error) const
{
    ShowAutomationError(m_env, error);
}
