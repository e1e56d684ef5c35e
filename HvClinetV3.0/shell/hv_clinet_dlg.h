#pragma once
// The main window: a frameless window over the screen's work area that hosts the one browser view
// over its whole client area, with the program's tray icon and its menu. Closing it or choosing exit
// in the tray menu first ends the office suite the way its user would (its question about unsaved
// documents, whose cancel keeps the client), then deletes the temporary documents of the cache
// folder and ends the process at once; the tray command to clear the cache ends the suite and
// restarts the program with "/clearCache".
// GUI thread. Made on the stack of start-up, which owns it and runs it modally.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/hv_main_window.h"
#include "office/hv_office_suite_exit.h"
#include "platform/process_control.h"
#include "platform/program_location.h"

class QMenu;

// OK is never reached: there is no OK button, and Enter does nothing.
class CHvClinetV20Dlg final : public QDialog, public IHvMainWindow {
public:
    // Makes the browser view as a child of the dialog; called once while the dialog initialises.
    using BrowserViewFactory = std::function<QWidget*(CHvClinetV20Dlg* dialog)>;

    // Commands of the tray menu.
    static constexpr int kMenuExit = 7542;
    static constexpr int kMenuAbout = 7543;
    static constexpr int kMenuClearCache = 7545;

    // `officeSuite` is null when the client has no office suite.
    CHvClinetV20Dlg(IProcessControl& process, ProgramLocation program, std::string cacheFolder,
                    const BrowserViewFactory& createBrowserView, IHvOfficeSuiteExit* officeSuite = nullptr);
    ~CHvClinetV20Dlg() override;

    QWidget* BrowserView() const { return m_browserView; }
    const QSystemTrayIcon& TrayIcon() const { return *m_trayIcon; }

    // The tray menu, built anew for each right click; its commands are posted to the dialog.
    std::unique_ptr<QMenu> CreateTrayMenu();
    void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);

    // What the page's window functions ask of the main window.
    void ShowMinimized() override { showMinimized(); }
    void ShowMaximized() override { showMaximized(); }
    void RemoveTrayIcon() override { m_trayIcon->hide(); }

    // Ends the client in order with exit code 0, for a page's exit command and once an update's
    // installer runs: once the caller is back in
    // the event loop, the office suite is ended at once, the temporary documents are deleted and the dialog ends as it
    // normally does (tray icon removed, browser shut down). Should that not end the process within
    // kOrderlyExitDeadline, it ends at once with 0 all the same.
    void ExitOrderly() override;
    static constexpr std::chrono::seconds kOrderlyExitDeadline{10};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void OnInitDialog(const BrowserViewFactory& createBrowserView);
    void OnCommand(int command);
    void OnMenuAbout();
    void OnMenuClearCache();
    void OnClose();

    IProcessControl& m_process;
    const ProgramLocation m_program;
    const std::string m_cacheFolder;
    IHvOfficeSuiteExit* m_officeSuite;
    bool m_closing = false; // the suite's question is open: a second close waits for its answer
    const QIcon m_icon;
    // Made once the browser view has started its first load, which runs in other processes meanwhile:
    // making a tray icon asks the desktop over D-Bus.
    std::optional<QSystemTrayIcon> m_trayIcon;
    QPointer<QWidget> m_browserView;
};
