#pragma once
// The start and end of a test program on real pages, as the program has them: the browser
// application object before the QApplication (with the test's own engine switches added first),
// the one profile in a temporary folder, and the browser shut down once the tests have run and
// whatever the main function made after this object has gone.
//
// Made first in a GUI test's main function; GUI thread.

#include <QApplication>
#include <QAnyStringView>
#include <QByteArray>
#include <QTemporaryDir>

#include "browser/hv_cef_client_app.h"

class QWebEngineProfile;

class BrowserTestProgram {
public:
    // `switches` are added to the engine's command line (QTWEBENGINE_CHROMIUM_FLAGS).
    BrowserTestProgram(int& argc, char** argv, const QByteArray& switches = {});
    ~BrowserTestProgram();
    BrowserTestProgram(const BrowserTestProgram&) = delete;
    BrowserTestProgram& operator=(const BrowserTestProgram&) = delete;

    HvCefClientApp& App() { return m_browserApp; }
    QWebEngineProfile& Profile() { return *m_profile; }
    // The temporary folder that holds the profile, for the test's own files.
    QString FilePath(QAnyStringView name) const { return m_folder.filePath(name.toString()); }

private:
    struct Start {
        Start(int& argc, char** argv, const QByteArray& switches);
    };

    Start m_start;
    // The profile's files go before the folder does: the engine lets go of them with the application.
    QTemporaryDir m_folder;
    HvCefClientApp m_browserApp;
    QApplication m_application;
    QWebEngineProfile* m_profile;
};
