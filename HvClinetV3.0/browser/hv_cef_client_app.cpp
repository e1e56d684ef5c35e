/*
 * Prepares the process-wide parts of the embedded browser in the order the engine needs. The
 * constructor runs before any QCoreApplication exists: it appends the switches to
 * QTWEBENGINE_CHROMIUM_FLAGS and registers the custom schemes. InitializeBrowser later creates the
 * scheme handler factory and the one named profile, with its storage, settings and "virero"
 * handler. ShutdownBrowser, which the destructor also calls, takes the bridge back and releases
 * the profile before the factory.
 */
#include "browser/hv_cef_client_app.h"

#include "browser/hv_browser_switches.h"
#include "browser/hv_cef_scheme_handler_factory.h"
#include "browser/hv_ui_package_urls.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

HvCefClientApp::HvCefClientApp(const std::vector<std::string>& isolatedOrigins)
{
    // The engine reads the flags and scheme registrations only when it starts, so both must come
    // before the application object is created.
    Q_ASSERT(!QCoreApplication::instance());
    // Flags already in the environment are kept in front of the client's switches rather than
    // replaced.
    const QByteArray existing = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray::fromStdString(
                WithBrowserSwitches(std::string_view(existing.constData(), existing.size()), isolatedOrigins)));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterSchemes();
}

HvCefClientApp::~HvCefClientApp()
{
    ShutdownBrowser();
}

void HvCefClientApp::RegisterSchemes()
{
    // Every custom scheme counts as secure, allows cross-origin requests and ignores page content
    // security policies; only "virero" also gets local access.
    const auto flags = QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                       QWebEngineUrlScheme::ContentSecurityPolicyIgnored;

    // Path syntax keeps the URL text exactly as the page wrote it, so "virero://welcome" and
    // "virero://welcome/" stay two different URLs.
    QWebEngineUrlScheme virero(HvCefSchemeHandlerFactory::kScheme);
    virero.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    virero.setFlags(flags | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(virero);

    // Host-and-port syntax makes the UI package schemes parse like http and https URLs; a URL
    // without a port gets 80 or 443.
    for (const auto& [name, port] : {std::pair{kUiPackageHttpScheme, 80}, std::pair{kUiPackageHttpsScheme, 443}}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
        scheme.setDefaultPort(port);
        scheme.setFlags(flags);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QWebEngineProfile* HvCefClientApp::InitializeBrowser(const QString& cacheFolder)
{
    Q_ASSERT(!m_profile);
    m_schemeFactory = std::make_unique<HvCefSchemeHandlerFactory>();
    // A named profile keeps cookies and storage on disk under the paths set next, across runs.
    m_profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Default"));
    m_profile->setPersistentStoragePath(cacheFolder);
    m_profile->setCachePath(cacheFolder);
    m_profile->setHttpAcceptLanguage(QStringLiteral("zh-CN"));

    QWebEngineSettings* settings = m_profile->settings();
    // Web security itself is off through the switches; these are the settings that go with it.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // The browser never takes the keyboard focus by itself; the client gives it explicitly.
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    // The profile holds a plain pointer to the factory, which is why ShutdownBrowser resets the
    // profile first.
    m_profile->installUrlSchemeHandler(HvCefSchemeHandlerFactory::kScheme, m_schemeFactory.get());
    return m_profile.get();
}

void HvCefClientApp::ShutdownBrowser()
{
    // With the bridge null, prompts fall back to the engine's dialog; the profile then goes before
    // the factory its scheme handler points to.
    m_bridge = nullptr;
    m_profile.reset();
    m_schemeFactory.reset();
}
