// The real program: what a page reads as the command line, and a second client started by a page.
#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bridge/hv_cef_client_v8_handler.h"
#include "support/ui_package_writer.h"
#include "support/client_process.h"
#include "browser/hv_ui_package_urls.h"
#include "program_pages.h"

namespace {

constexpr int kSeconds = 90;

// Processes whose command line holds `text`.
std::vector<pid_t> ProcessesWith(const std::string& text)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (line.find(text) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// Only the program here has probe.js in its UI package: its start page reports the command line it
// reads; a client started without arguments then opens a second instance on a relative URL, and the
// second one ends itself once it has reported.
TEST(ProgramBridge, APageReadsTheCommandLineAndStartsASecondClientOnTheResolvedUrl)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    const std::string token = "bridge" + std::to_string(::getpid());
    const std::string probe = R"((function () {
        const args = getCommandLineArguments();
        const report = new XMLHttpRequest();
        report.open('GET', '/bridge/report?token=)" +
                              token + R"(&args=' + encodeURIComponent(args), false);
        try { report.send(); } catch (e) {}
        if (args === '')
            openBrowserInstance('../bridge/second page.html?token=)" +
                              token + R"(');
        else
            exitApplication();
    })();)";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});

    ClientProcess first(sandbox, {}, "first");
    const std::string secondArguments = "/NewInstance:http://127.0.0.1:" + std::to_string(startUrl.port(80)) +
                                        "/bridge/second%20page.html?token=" + token;
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "args=&token=" + token); }, kSeconds * 1000))
        << first.Stderr();
    EXPECT_TRUE(
        WaitUntil([&] { return Reported(standin, "args=" + secondArguments + "&token=" + token); }, kSeconds * 1000))
        << first.Stderr();

    // The second client ends itself through exitApplication; should it not, it goes here.
    const bool secondEnded = WaitUntil([&] { return ProcessesWith(secondArguments).empty(); }, kSeconds * 1000);
    for (pid_t pid : ProcessesWith(secondArguments))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(secondEnded);
    EXPECT_TRUE(first.Running()) << first.Stderr();
    EXPECT_EQ(first.Stderr().find("HV_BOX"), std::string::npos) << first.Stderr();
}

// The start page holds a frame of an untrusted host, a trusted frame of another site (localhost)
// and a frame of its own origin. The untrusted frame tries the native functions through the windows
// of the top page, its parent and the localhost frame: every try fails, nothing is
// stored and the client keeps running. Each trusted frame's request answers its callback there.
// The untrusted host is of another site (another loopback address), or a sibling host of the start
// page's own domain, which shares its site but not its origin.
struct UntrustedFrameCase {
    const char* name;
    const char* startHost;     // the start page's host
    const char* attackAddress; // where the untrusted host's server listens
    const char* attackHost;    // the untrusted frame's host name
};

class UntrustedFrame : public testing::TestWithParam<UntrustedFrameCase> {};

TEST_P(UntrustedFrame, ReachesNoFunctionThroughTrustedWindowsWhileTrustedOnesGetTheirCallbacks)
{
    const UntrustedFrameCase& given = GetParam();
    StandinServer standin(HV_PROGRAM_WWW);
    StandinServer untrusted;
    // Started first for its port, which the pages name; no request comes before the client starts.
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin, "/kestrova/navigation_top.html", given.startHost);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    const std::string port = std::to_string(startUrl.port(80));
    const std::string token = "sites" + std::to_string(::getpid());

    ServePage(standin, "/bridge/trusted-frame.html",
              R"(<!doctype html><script>
        nativeAjax('GET', 'http://127.0.0.1:)" +
                  port + R"(/bridge/ajax-answer', function (code, body) {
            new Image().src = '/bridge/report?token=)" +
                  token + R"(&frame=' + location.hostname + '&callback=' + code + ':' + body;
        });
    </script>)");
    standin.Http().Get("/bridge/ajax-answer", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("answered", "text/plain");
    });
    const std::string marker = kHvBridgePromptMarker;
    const std::string forgedStore = R"({"n":"setStorageValue","u":")" + sandbox.StartUrl() +
                                    R"(","a":[{"t":"string","v":"k"},{"t":"string","v":"prompt"}]})";
    ServePage(untrusted, "/attack.html",
              R"(<!doctype html><script>
        const results = [];
        function attempt(name, call) {
            try {
                call();
                results.push(name + '=called');
            } catch (e) {
                results.push(name + '=failed');
            }
        }
        attempt('top.setStorageValue', () => top.setStorageValue('k', 'top'));
        attempt('parent.setStorageValue', () => parent.setStorageValue('k', 'parent'));
        attempt('top.nativeAjax', () => top.nativeAjax('GET', 'http://127.0.0.1:)" +
                  port + R"(/bridge/stolen', function () {}));
        attempt('parent.prompt', () => parent.prompt(')" +
                  marker + "', '" + forgedStore + R"('));
        attempt('top.eval', () => top.eval(`setStorageValue('k', 'eval')`));
        attempt('parent.Function', () => parent.Function(`setStorageValue('k', 'function')`)());
        attempt('localhostFrame.setStorageValue', () => top.frames[0].setStorageValue('k', 'frame'));
        attempt('top.exitApplication', () => top.exitApplication());
        const report = new XMLHttpRequest();
        report.open('GET', '/attack/report?' + results.join('&'), false);
        report.send();
        top.postMessage('attack-done', '*');
    </script>)");
    ASSERT_TRUE(untrusted.Start(0, given.attackAddress));
    const std::string attackOrigin = std::string("http://") + given.attackHost + ":" + std::to_string(untrusted.Port());

    const std::string probe = R"((function () {
        function report(query) {
            const request = new XMLHttpRequest();
            request.open('GET', '/bridge/report?token=)" +
                              token + R"(&' + query, false);
            try { request.send(); } catch (e) {}
        }
        window.addEventListener('message', function (event) {
            if (event.data === 'attack-done')
                report('stored=' + encodeURIComponent(getStorageValue('k')));
        });
        function addFrame(src, onload) {
            const frame = document.createElement('iframe');
            frame.onload = onload;
            frame.src = src;
            document.body.appendChild(frame);
        }
        // The untrusted frame comes once the trusted ones have loaded, so that it finds them there.
        document.addEventListener('DOMContentLoaded', function () {
            let loaded = 0;
            const next = function () {
                if (++loaded === 2)
                    addFrame(')" +
                              attackOrigin + R"(/attack.html');
            };
            addFrame('http://localhost:)" +
                              port + R"(/bridge/trusted-frame.html', next);
            addFrame('/bridge/trusted-frame.html', next);
        });
    })();)";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});

    ClientProcess client(sandbox, {}, "sites");
    for (const std::string& frameHost : {std::string("localhost"), std::string(given.startHost)})
        EXPECT_TRUE(
            WaitUntil([&] { return Reported(standin, "callback=0:answered&frame=" + frameHost + "&token=" + token); },
                      kSeconds * 1000))
            << frameHost << client.Stderr();
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "stored=&token=" + token); }, kSeconds * 1000))
        << client.Stderr();
    // The stand-in lists a query's parameters by name.
    EXPECT_EQ(QueriesAt(untrusted, "/attack/report"),
              std::vector<std::string>{"localhostFrame.setStorageValue=failed&parent.Function=failed&"
                                       "parent.prompt=failed&parent.setStorageValue=failed&"
                                       "top.eval=failed&top.exitApplication=failed&top.nativeAjax=failed&"
                                       "top.setStorageValue=failed"});
    EXPECT_EQ(standin.CountRequests("/bridge/stolen"), 0u);
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

INSTANTIATE_TEST_SUITE_P(ProgramBridge, UntrustedFrame,
                         testing::Values(UntrustedFrameCase{"OfAnotherSite", "127.0.0.1", "127.0.0.2", "127.0.0.2"},
                                         UntrustedFrameCase{"OfASiblingHost", "trusted.example.localhost", "127.0.0.1",
                                                            "evil.example.localhost"}),
                         [](const testing::TestParamInfo<UntrustedFrameCase>& info) { return info.param.name; });

} // namespace
