#pragma once
// The browser whose creation was reported last: the main browser, or the popup window opened after
// it. The browser client sets it at every creation; page callbacks of popups, downloads and full
// screen run in its main frame. GUI thread only. A guarded pointer: it turns null when that browser
// is closed, and is otherwise never cleared.

#include <QPointer>
#include <QWebEnginePage>

extern QPointer<QWebEnginePage> LastCreatedBrowser;
