#pragma once
// The browser application handler: the process-wide part of the embedded browser.
//  - Constructed before the QApplication exists: it puts the browser switches, with the origins to
//    keep in renderers of their own, into QTWEBENGINE_CHROMIUM_FLAGS (after what is already there)
//    and declares the custom schemes.
//  - InitializeBrowser, once the QApplication exists: the one profile, its storage in the cache
//    folder, the browser settings (web security off, file URLs with universal access, full screen
//    allowed) and the "virero" scheme.
//  - It holds the one bridge of the process (lent by the client's assembly); every page offers each
//    prompt() to it first.
//
// Owned by the program's application object for the whole run; GUI thread only. ShutdownBrowser
// must run after the last page is gone and before the QApplication is destroyed.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "bridge/hv_prompt_handler.h"

class HvCefSchemeHandlerFactory;
class QWebEngineProfile;

class HvCefClientApp {
public:
    // `isolatedOrigins`: "scheme://host[:port]" texts (the trusted origins).
    explicit HvCefClientApp(const std::vector<std::string>& isolatedOrigins);
    ~HvCefClientApp();
    HvCefClientApp(const HvCefClientApp&) = delete;
    HvCefClientApp& operator=(const HvCefClientApp&) = delete;

    // Creates the profile with persistent storage and cache in `cacheFolder`. Call once.
    QWebEngineProfile* InitializeBrowser(const QString& cacheFolder);
    void ShutdownBrowser();

    QWebEngineProfile* Profile() const { return m_profile.get(); }
    // The "virero" scheme: the start sequence registers the welcome page here.
    HvCefSchemeHandlerFactory& SchemeHandlerFactory() const { return *m_schemeFactory; }

    // The bridge, lent once the profile exists and taken back (null) before it goes; while there is
    // none, prompts go to the engine's own dialog.
    void SetBridge(IHvPromptHandler* bridge) { m_bridge = bridge; }
    IHvPromptHandler* Bridge() const { return m_bridge; }

private:
    static void RegisterSchemes();

    std::unique_ptr<HvCefSchemeHandlerFactory> m_schemeFactory;
    std::unique_ptr<QWebEngineProfile> m_profile;
    IHvPromptHandler* m_bridge = nullptr;
};
