#pragma once
// What the browser tests under Xvfb share: one HvCefClientApp and profile for the test program (the
// switches must be set before the QApplication exists), the local platform stand-in on a free port,
// waiting on the event loop, and running scripts in a page.

#include <QAnyStringView>
#include <QString>
#include <QVariant>

#include <functional>
#include <ostream>
#include <string>

#include "support/wait_until.h"

class HvCefClientApp;
class QWebEnginePage;
class QWebEngineProfile;
class StandinServer;

// Set once by the test program's main function.
void SetTestEnvironment(HvCefClientApp* app, StandinServer* standin);

HvCefClientApp& TestBrowserApp();
StandinServer& Standin();
// The stand-in's origin with `path` appended, e.g. StandinUrl("/browser/start.html").
QString StandinUrl(QAnyStringView path);

// The value of `script` in the page's main frame (null when it does not come back). Scripts and
// frame ids may be plain UTF-8 literals.
QVariant RunJs(QWebEnginePage* page, QAnyStringView script);
// Lets RunJsInFrame reach the frames of pages of `profile`, also those of other sites, which run in
// another renderer and cannot be scripted from the main frame: every frame then runs the code its
// parent posts to it and posts the value back.
void InstallFrameScripting(QWebEngineProfile* profile);
// The value of `script` in the frame of the iframe element with id `frameId` of the main frame, as
// structured cloning gives it back; a thrown exception becomes "exception:<message>". Null when it
// does not come back.
QVariant RunJsInFrame(QWebEnginePage* page, QAnyStringView frameId, QAnyStringView script);
// A JavaScript string literal of `text` (JSON), for test scripts.
QString JsLiteral(const QString& text);

// Holds the display's clipboard for this test while it lives: test programs share one display, and
// one that sets the clipboard between another's setting and reading it would change what that one
// reads. Other holders on the same display wait meanwhile (a lock on a file named after the display,
// which the system releases should the holder die).
class ClipboardHold {
public:
    ClipboardHold();
    ~ClipboardHold();
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;

private:
    int m_file = -1;
};

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
