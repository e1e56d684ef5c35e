/*
 * Carries out the window functions by delegating to the message box, process control, main window
 * or calling page. It also builds the switch that opens a second instance. ClearAllCache and
 * ExitApplication both end the process with code 0; only ExitApplication removes the tray icon
 * first.
 */
#include "bridge/hv_window_commands.h"

#include "bridge/hv_combine_url.h"

HvWindowCommands::HvWindowCommands(IMessageBox& boxes, IProcessControl& processes, IHvMainWindow& mainWindow,
                                   std::string programPath, std::string commandLine)
    : m_boxes(boxes),
      m_processes(processes),
      m_mainWindow(mainWindow),
      m_programPath(std::move(programPath)),
      m_commandLine(std::move(commandLine))
{
}

void HvWindowCommands::Print()
{
    m_boxes.Show(
        MessageBoxRequest{"抱歉，客户端暂不支持打印！", "提示", MsgButtons::Ok, MsgIcon::None, MsgOwner::MainWindow});
}

void HvWindowCommands::ClearAllCache()
{
    // The new instance deletes the cache folder while it starts; this one ends whether or not it
    // could be started, without removing the tray icon first.
    m_processes.StartDetached(m_programPath, {"/clearCache"});
    m_processes.TerminateCurrent(0);
}

void HvWindowCommands::ExitApplication()
{
    m_mainWindow.RemoveTrayIcon();
    m_processes.TerminateCurrent(0);
}

void HvWindowCommands::ReloadPage(IHvCallingPage& page)
{
    page.ReloadBypassingCache();
}

void HvWindowCommands::OpenBrowserInstance(const std::string& url, const std::string& frameUrl)
{
    // The frame URL is combined with the URL before encoding, so the new instance gets one
    // resolved address.
    m_processes.StartDetached(m_programPath, {NewInstanceSwitch(CombineUrl(url, frameUrl))});
}

void HvWindowCommands::ReloadIframe(IHvCallingPage& page, const std::string& frameName)
{
    // The frame name travels as the single message argument.
    page.PostProcessMessage(QStringLiteral("reloadIframe"), {QString::fromStdString(frameName)});
}

void HvWindowCommands::ShowWindowFullScreen(IHvCallingPage& page)
{
    // Sends the calling page's browser id with the flag 1.
    page.PostProcessMessage(QStringLiteral("showWindowFullScreen"), {page.BrowserId(), 1});
}

void HvWindowCommands::ShowWindowMin()
{
    m_mainWindow.ShowMinimized();
}

void HvWindowCommands::ShowWindowMax()
{
    m_mainWindow.ShowMaximized();
}

std::string HvWindowCommands::GetCommandLineArguments() const
{
    return m_commandLine;
}

std::string NewInstanceSwitch(const std::string& resolvedUrl)
{
    std::string result = "/NewInstance:";
    // Only these three characters are encoded, so "a b" becomes "/NewInstance:a%20b", and an
    // existing "%" is left as it stands.
    for (char c : resolvedUrl) {
        if (c == ' ')
            result += "%20";
        else if (c == '\t')
            result += "%09";
        else if (c == '"')
            result += "%22";
        else
            result += c;
    }
    return result;
}
