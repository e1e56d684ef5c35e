#pragma once
// Process-wide values of the client. The texts are constants; `CacheFolderPath` is written once by
// start-up before any other thread of the program exists and only read afterwards; `LastCreatedBrowser`
// is read and written on the GUI thread only.

#include <QPointer>
#include <QWebEnginePage>

#include <string>

// The folder "HvCefCache" next to the program: browser storage and temporary documents.
extern std::string CacheFolderPath;

// Equals the name of the single-instance lock.
inline constexpr const char ClientAppCode[] = "VIRERO-PKM";
inline constexpr const char ClientProductName[] = "Kestrova";
inline constexpr const char ClientVersion[] = "6.4";
// Product name, "V" and version, kept as one literal.
inline constexpr const char ClientCaption[] = "KestrovaV6.4";

// The page of the browser created last; replaced at every creation, never cleared on purpose.
// Guarded: it turns null by itself once that page is destroyed.
extern QPointer<QWebEnginePage> LastCreatedBrowser;
