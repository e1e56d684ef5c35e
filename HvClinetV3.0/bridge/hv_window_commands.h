#pragma once
// The window functions the dispatcher carries out itself: the print notice, ending and restarting
// the process, reloading, a second client instance, the command line and the main window's state.
// Lives on the GUI thread; owned by the dispatcher.

#include <string>

#include "bridge/hv_calling_page.h"
#include "bridge/hv_main_window.h"
#include "platform/message_box.h"
#include "platform/process_control.h"

class HvWindowCommands {
public:
    // `programPath` is the client program; `commandLine` the text of its command line after the
    // program path.
    HvWindowCommands(IMessageBox& boxes, IProcessControl& processes, IHvMainWindow& mainWindow, std::string programPath,
                     std::string commandLine);

    void Print();
    void ClearAllCache();
    void ExitApplication();
    void ReloadPage(IHvCallingPage& page);
    void OpenBrowserInstance(const std::string& url, const std::string& frameUrl);
    void ReloadIframe(IHvCallingPage& page, const std::string& frameName);
    void ShowWindowFullScreen(IHvCallingPage& page);
    void ShowWindowMin();
    void ShowWindowMax();
    std::string GetCommandLineArguments() const;

private:
    IMessageBox& m_boxes;
    IProcessControl& m_processes;
    IHvMainWindow& m_mainWindow;
    std::string m_programPath;
    std::string m_commandLine;
};

// The switch that starts a second instance on `resolvedUrl`: "/NewInstance:" and the URL, with
// spaces, tabs and double quotes percent-encoded so that the URL stays one command-line item.
std::string NewInstanceSwitch(const std::string& resolvedUrl);
