#pragma once
// What the benchmarks on real pages share: the client's own browser (HvCefClientApp made before the
// QApplication, with the switches the run command sets), a temporary folder for its cache and any
// files, the local platform stand-in on a free port, a client window on one of the stand-in's pages,
// and running scripts there.
//
// GUI thread. Made first thing in main, which owns it; main calls App().ShutdownBrowser() while the
// bridge's services it made afterwards still live.

#include <QAnyStringView>
#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <string>

#include "browser/hv_cef_client_app.h"
#include "standin/standin_server.h"
#include "support/wait_until.h"

class IMessageBox;
class QWebEnginePage;
class QWebEngineProfile;

class PageBench {
public:
    PageBench(int& argc, char** argv);
    PageBench(const PageBench&) = delete;
    PageBench& operator=(const PageBench&) = delete;

    // False when the stand-in could not listen.
    bool Started() const { return m_started; }
    HvCefClientApp& App() { return m_app; }
    QWebEngineProfile& Profile() { return *m_profile; }
    // The stand-in's "http://127.0.0.1:<port>".
    std::string Origin() const { return m_standin.Origin(); }
    QString Folder() const { return m_folder.path(); }
    // `name` in the temporary folder.
    QString FilePath(QAnyStringView name) const { return m_folder.filePath(name.toString()); }

    // Opens the stand-in's `path` in a client window showing its boxes on `boxes` and, once the page has
    // loaded, runs `run` with it while the window is shown; false when the page did not load.
    bool RunOnPage(const std::string& path, IMessageBox& boxes, const std::function<void(QWebEnginePage&)>& run);

private:
    // Set before the browser application handler and the QApplication exist, as the run command does.
    struct Switches {
        Switches();
    };

    Switches m_switches;
    // The profile's files go before the folder does: the engine lets go of them with the application.
    QTemporaryDir m_folder;
    HvCefClientApp m_app;
    QApplication m_application;
    QWebEngineProfile* m_profile;
    StandinServer m_standin;
    bool m_started;
};

// How long a benchmark waits for a page: the tests' wait with a minute's bound.
constexpr int kPageWaitMs = 60000;
// The value of `script` in the page's main frame.
QVariant RunJs(QWebEnginePage& page, const QString& script);
