// Resources the client serves itself, with real pages under Xvfb against the local platform
// stand-in: UI package hits from memory, the custom scheme and the welcome page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWebEngineView>

#include <fstream>

#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_page.h"
#include "browser/hv_cef_scheme_handler_factory.h"
#include "browser/hv_ui_package_urls.h"
#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "support/ui_package_writer.h"

namespace {

class ClientResources : public ClientFixture {
protected:
    // Starts the client on `startPath` with a UI package holding `records`, whose names are given
    // as URLs of the stand-in and turned into their keys here.
    void StartWithPackage(QAnyStringView startPath, std::initializer_list<UiPackageRecord> records)
    {
        std::string bytes;
        // Each record is taken by value, so its name can be replaced by the key without touching
        // the caller's list.
        for (UiPackageRecord record : records) {
            record.name = UiPackageKey(QUrl(StandinUrl(QString::fromStdString(record.name))));
            // The bytes of each record are appended in turn, giving one package file in the order
            // the records were listed.
            bytes += UiPackageBytes({record});
        }
        const std::string path = m_folder.filePath(QStringLiteral("extui.dat")).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        Start(HvCefClientOptions{path, QUrl(StandinUrl(startPath)), std::nullopt});
    }

    // The folder lives as long as the fixture, so the package file stays in place while the client
    // runs.
    QTemporaryDir m_folder;
};

// The UTF-8 byte order mark. Served bodies that start with it have it removed, except a body that
// is nothing but the mark.
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(ClientResources, PackageHitsComeFromMemoryAndMissesFromTheNetwork)
{
    // The start page pulls in packed.js and packed.css, which the package holds, and miss.js,
    // which it does not hold. The packed stylesheet in turn refers to img/dot.png.
    StartWithPackage("/browser/ui.html", {{"/browser/ui/packed.js?v=1", ".js", "",
                                           kBom + "(window.uiLoaded = window.uiLoaded || []).push('package');"},
                                          {"/browser/ui/packed.css", ".css", "",
                                           "p.packed { color: rgb(1, 2, 3); background-image: url(img/dot.png); }"}});
    EXPECT_EQ(m_client->UiPackage().Count(), 2u);
    // The entries show that the packed script ran first and that miss.js then came from the
    // server.
    EXPECT_EQ(RunJs(Page(), "JSON.stringify(window.uiLoaded)").toString(),
              QStringLiteral(R"(["package","network:/browser/ui/miss.js"])"));
    EXPECT_EQ(RunJs(Page(), "getComputedStyle(document.querySelector('p.packed')).color").toString(),
              QStringLiteral("rgb(1, 2, 3)"));
    EXPECT_EQ(RequestsFor("/browser/ui/packed"), 0u) << "the server never sees a package hit";
    EXPECT_EQ(RequestsFor("/browser/ui/miss.js"), 1u);
    // A reference inside a served file that the package does not hold goes on to the web.
    EXPECT_TRUE(WaitUntil([&] { return RequestsFor("/browser/ui/img/dot.png") == 1u; }));
}

// A worker's script must be of the page's origin; one the package holds still starts and runs, and
// one it does not hold comes from the network as before.
TEST_F(ClientResources, AWorkerScriptOfThePackageRuns)
{
    // Only ui/worker.js is packed, so the second worker's script has to come from the network.
    StartWithPackage("/browser/start.html", {{"/browser/ui/worker.js", ".js", "",
                                              "postMessage('from the package ' + typeof importScripts);"}});
    // Each worker adds one entry, either its message or an error naming its URL, so the array ends
    // with exactly two entries.
    RunJs(Page(), R"(window.workers = [];
        for (const url of ['ui/worker.js', 'ui/missing-worker.js']) {
            const worker = new Worker(url);
            worker.onmessage = function (e) { workers.push(e.data); };
            worker.onerror = function () { workers.push('error ' + url); };
        }
        window.isWorker = new Worker('ui/worker.js') instanceof Worker;)");
    EXPECT_TRUE(WaitUntil([&] { return RunJs(Page(), "workers.length").toInt() == 2; }))
        << RunJs(Page(), "JSON.stringify(workers)").toString().toStdString();
    // Sorting makes the check independent of which worker answers first. "function" proves the
    // packed script ran in a worker scope, where importScripts exists.
    EXPECT_EQ(RunJs(Page(), "JSON.stringify(workers.sort())").toString(),
              QStringLiteral(R"(["error ui/missing-worker.js","from the package function"])"));
    // Constructing a worker from a packed script still yields a real Worker instance.
    EXPECT_TRUE(RunJs(Page(), "isWorker").toBool());
    EXPECT_EQ(RequestsFor("/browser/ui/worker.js"), 0u) << "the server never sees a package hit";
    EXPECT_EQ(RequestsFor("/browser/ui/missing-worker.js"), 1u);
}

// Relative imports of such a worker resolve against its script's URL, as in a worker started from it.
TEST_F(ClientResources, AWorkerOfThePackageImportsRelativeToItsScript)
{
    // Both imports resolve against ui/worker.js: 'lib/helper.js' reaches ui/lib/helper.js and
    // '../ui/other.js' reaches ui/other.js, and all three are packed.
    StartWithPackage("/browser/start.html",
                     {{"/browser/ui/worker.js", ".js", "",
                       "importScripts('lib/helper.js', '../ui/other.js'); postMessage(self.found.join());"},
                      {"/browser/ui/lib/helper.js", ".js", "", "(self.found = self.found || []).push('helper');"},
                      {"/browser/ui/other.js", ".js", "", "self.found.push('other');"}});
    RunJs(Page(), R"(window.workers = [];
        const worker = new Worker('ui/worker.js');
        worker.onmessage = function (e) { workers.push(e.data); };
        worker.onerror = function (e) { workers.push('error ' + e.message); };)");
    EXPECT_TRUE(WaitUntil([&] { return RunJs(Page(), "workers.length").toInt() == 1; }));
    // "helper,other" follows the argument order of importScripts, since helper.js creates
    // self.found before other.js adds to it.
    EXPECT_EQ(RunJs(Page(), "workers[0]").toString(), QStringLiteral("helper,other"));
    // No request under /browser/ui/ reaches the server, so the imported scripts also came from the
    // package.
    EXPECT_EQ(RequestsFor("/browser/ui/"), 0u) << "the server never sees a package hit";
}

TEST_F(ClientResources, KeysAreTheEncodedUrlsAndALeadingByteOrderMarkIsLeftOut)
{
    // The name is stored in its percent-encoded form ("a%20b/%C3%A9.txt"), while the page asks for
    // "a b/é.txt". The lookup only hits because the engine encodes the URL before it is turned
    // into a key.
    StartWithPackage("/browser/start.html", {{"/browser/ui/a%20b/%C3%A9.txt?x=1", ".txt", "", kBom + "abc"},
                                             {"/browser/ui/bom-only.txt", ".txt", "", kBom}});
    const QString bytesOf =
        QStringLiteral("fetch('%1').then(r => r.arrayBuffer()).then(b => window.got = new Uint8Array(b).join());");
    RunJs(Page(), bytesOf.arg(QStringLiteral("ui/a b/é.txt?x=1")));
    // 97,98,99 is "abc": the leading byte order mark is left out.
    EXPECT_TRUE(WaitUntil([&] { return RunJs(Page(), "window.got").toString() == QStringLiteral("97,98,99"); }));
    RunJs(Page(), bytesOf.arg(QStringLiteral("ui/bom-only.txt")));
    // 239,187,191 are the mark's own bytes; a body of only the mark is served whole.
    EXPECT_TRUE(WaitUntil([&] { return RunJs(Page(), "window.got").toString() == QStringLiteral("239,187,191"); }));
    EXPECT_EQ(RequestsFor("/browser/ui/a"), 0u);
    EXPECT_EQ(RequestsFor("/browser/ui/bom-only"), 0u);
}

TEST_F(ClientResources, DocumentsAreNeverServedFromThePackage)
{
    // The package holds other.html with the title "packed", but the frame must show the server's
    // page, "Other page".
    StartWithPackage("/browser/start.html", {{"/browser/other.html", ".html", "", "<title>packed</title>"}});
    RunJs(Page(), "const f = document.createElement('iframe'); f.src = 'other.html'; document.body.appendChild(f);");
    EXPECT_TRUE(WaitUntil([&] { return RequestsFor("/browser/other.html") == 1u; }));
    EXPECT_TRUE(WaitUntil([&] {
        return RunJs(Page(), "document.querySelector('iframe').contentDocument.title").toString() ==
               QStringLiteral("Other page");
    }));
}

TEST_F(ClientResources, TheWelcomeUrlIsMatchedExactly)
{
    Start();
    // The same URL with a trailing slash must fail, because the welcome page is found only by an
    // exact match.
    Page()->load(QUrl(QStringLiteral("virero://welcome/")));
    EXPECT_TRUE(WaitUntil([&] { return m_loads.contains(QStringLiteral("failed:virero://welcome/")); }))
        << m_loads.join(u' ').toStdString();
    Page()->load(QUrl(QStringLiteral("virero://welcome")));
    EXPECT_TRUE(WaitUntil([&] { return m_loads.contains(QStringLiteral("virero://welcome")); }))
        << m_loads.join(u' ').toStdString();
    // The title of the client's built-in welcome page.
    EXPECT_EQ(Page()->title(), QStringLiteral("Kestrova服务平台"));
}

TEST_F(ClientResources, SchemeRepliesCarryTheMimeTypeOfTheirExtension)
{
    Start();
    // Two URLs are registered directly on the scheme factory; only the extension given with each
    // decides its reply type.
    HvCefSchemeHandlerFactory& factory = TestBrowserApp().SchemeHandlerFactory();
    factory.Register("virero://test/page.htm", "<p>htm</p>", ".htm");
    factory.Register("virero://test/page.HTML", "<p>HTML</p>", ".HTML");
    // XMLHttpRequest: Qt WebEngine 6.4 offers fetch() to no custom scheme.
    const QString request =
        QStringLiteral("var x = new XMLHttpRequest(); x.open('GET', '%1');"
                       "x.onload = () => window.got = x.status + ' ' + x.getResponseHeader('content-type') + ' ' + "
                       "x.responseText; x.send();");
    RunJs(Page(), request.arg(QStringLiteral("virero://test/page.htm")));
    EXPECT_TRUE(WaitUntil([&] {
        return RunJs(Page(), "window.got").toString() == QStringLiteral("200 text/htm <p>htm</p>");
    })) << RunJs(Page(), "window.got").toString().toStdString();
    RunJs(Page(), request.arg(QStringLiteral("virero://test/page.HTML")));
    EXPECT_TRUE(WaitUntil([&] {
        // ".HTML" matches no known extension, so the reply falls back to application/octet-stream,
        // as in the table of types.
        return RunJs(Page(), "window.got").toString() == QStringLiteral("200 application/octet-stream <p>HTML</p>");
    })) << RunJs(Page(), "window.got").toString().toStdString();
}

TEST_F(ClientResources, ANewInstanceStartRegistersTheRedirectPageAsTheWelcomePage)
{
    const QString target = StandinUrl("/browser/other.html");
    // The options carry no package path and no start URL, only the new-instance target. The
    // welcome page then becomes the redirect page for that target.
    Start(HvCefClientOptions{"", {}, target.toStdString()});
    Page()->load(QUrl(QStringLiteral("virero://welcome")));
    EXPECT_TRUE(WaitUntil([&] { return m_loads.size() > 2; })) << m_loads.join(u' ').toStdString();
    // The engine puts the redirect script into a head element, so the page text starts with the
    // script that NewInstanceRedirectPage builds for the target.
    EXPECT_TRUE(RunJs(Page(), "document.documentElement.innerHTML")
                    .toString()
                    .startsWith(QStringLiteral("<head><script>window.location.href='") + target +
                                QStringLiteral("';</script>")));
    // Its forwarding is a top-level navigation away from a page that is not "about:blank".
    EXPECT_EQ(RequestsFor("/browser/other.html"), 0u);
}

} // namespace
