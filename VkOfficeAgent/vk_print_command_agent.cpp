/*
 * Matches the print command line and drives Word through dispatch calls. MatchArguments must
 * succeed first, since it stores the path and switches that Execute reads; RunVkCommandAgents
 * chains the two. After the server is created, each way out of Execute calls CloseAndQuit,
 * automation errors included, and failures become exit codes after a box.
 */
#include "vk_print_command_agent.h"

#include <filesystem>
#include <memory>

#include "office/hv_office_common.h"
#include "office/hv_office_text.h"
#include "office/hv_word_automation.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/message_box.h"

namespace {

bool EqualsNoCase(const std::string& a, const char* b)
{
    // Folds only ASCII letters; other bytes must match exactly, and the lengths must be equal.
    const std::string_view other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(other[i]))
            return false;
    }
    return true;
}

// Closes the document without saving and quits the server.
void CloseAndQuit(const DispatchDriver& application, const DispatchDriver& document)
{
    // Open may have thrown before the document was set; in that case only the server is quit.
    if (document) {
        ByRefArgs close(Word::SaveChangesValues(0, 0, 0));
        document.Call(Word::Document::Close, close.Refs());
    }
    ByRefArgs quit(Word::SaveChangesValues(0, 0, 0));
    application.Call(Word::Application::Quit, quit.Refs());
}

} // namespace

VkCommandAgent* VkPrintCommandAgent::MatchArguments(const std::vector<std::string>& arguments)
{
    std::string path;
    bool print = false, autoClose = false, show = false, confirm = false;
    for (const std::string& argument : arguments) {
        // A later non-switch argument replaces an earlier one, so the last one wins.
        if (argument.empty() || argument[0] != '-')
            path = argument;
        else if (EqualsNoCase(argument, "-print"))
            print = true;
        else if (EqualsNoCase(argument, "-show"))
            show = true;
        else if (EqualsNoCase(argument, "-confirm"))
            confirm = true;
        else if (EqualsNoCase(argument, "-autoclose"))
            autoClose = true;
    }
    // The error_code form of exists does not throw; an error counts as not existing.
    std::error_code error;
    if (path.empty() || !print || !std::filesystem::exists(path, error))
        return nullptr;
    // Fields change only on a match, so a rejected line leaves the previous values.
    m_filePath = path;
    m_autoClose = autoClose;
    m_show = show;
    m_confirm = confirm;
    return this;
}

VkExitCode VkPrintCommandAgent::Execute()
{
    DispatchDriver application;
    if (FAILED(application.CreateDispatch(m_servers, Word::kProgId))) {
        m_boxes.Show(MessageBoxRequest{"打开word失败，请确认是否已经安装MSWORD！", kSystemCaption, MsgButtons::Ok,
                                       MsgIcon::None, MsgOwner::TopMost});
        return kVkNoOfficeServer;
    }
    DispatchDriver document;
    try {
        // Visibility is set before Open so that -show shows the document while it opens.
        application.SetProperty(Word::Application::Visible, Variant::Bool(m_show));
        ByRefArgs open(Word::OpenValues(ToUtf16(m_filePath), 1));
        document = application.GetObject(Word::Application::Documents).CallObject(Word::Documents::Open, open.Refs());
        // Only an explicit Yes goes on to print. Any other answer, such as the console box's No,
        // closes and ends with kVkDone.
        if (m_confirm &&
            m_boxes.Show(MessageBoxRequest{"是否立即打印？", "打印提示", MsgButtons::YesNo}) != MsgResult::Yes) {
            CloseAndQuit(application, document);
            return kVkDone;
        }
        application.SetProperty(Word::Application::Visible, Variant::Bool(false));
        ByRefArgs printOut(Word::PrintOutValues());
        document.Call(Word::Document::PrintOut, printOut.Refs());
        CloseAndQuit(application, document);
        return kVkDone;
    } catch (const AutomationError& error) {
        m_boxes.Show(MessageBoxRequest{AutomationErrorText(error), kSystemCaption});
        // A second failure here is swallowed, so the first error's exit code stands.
        try {
            CloseAndQuit(application, document);
        } catch (const AutomationError&) {
            // The server is gone or refuses; nothing more to do for it.
        }
        return kVkOfficeFailed;
    }
}

VkExitCode RunVkCommandAgents(const std::vector<std::string>& arguments, const ProgIdRegistry& servers,
                              IMessageBox& boxes)
{
    std::vector<std::unique_ptr<VkCommandAgent>> agents;
    agents.push_back(std::make_unique<VkPrintCommandAgent>(servers, boxes));
    for (const auto& agent : agents)
        if (VkCommandAgent* chosen = agent->MatchArguments(arguments))
            return chosen->Execute();
    return kVkBadArguments;
}
