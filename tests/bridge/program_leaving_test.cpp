// The real program: native calls made while a page is being left, where the engine refuses prompt().
#include <gtest/gtest.h>

#include <QUrl>

#include <algorithm>
#include <fstream>

#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_leave_tokens.h"
#include "bridge/hv_leaving_call.h"
#include "browser/hv_ui_package_urls.h"
#include "support/ui_package_writer.h"
#include "program_pages.h"
#include "standin/routes.h"
#include "support/client_process.h"

namespace {

constexpr int kSeconds = 90;

// The stand-in's start page runs `probe` (from the program's UI package).
void SetProbe(const ClientSandbox& sandbox, const std::string& probe)
{
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});
}

const char kReport[] = R"(
    function report(query) {
        const request = new XMLHttpRequest();
        request.open('GET', '/bridge/report?' + query, false);
        try { request.send(); } catch (e) {}
    })";

// Script for the start page's second showing: waits until `waitFor` is stored (it may come from a
// frame in another renderer), then `settleMs` more, and reports the stored values of `keys` (a
// JavaScript array).
std::string ReadBack(const std::string& keys, const std::string& waitFor, int settleMs)
{
    return R"(
        const keys = )" +
           keys + R"(;
        let tries = 0;
        (function wait() {
            if (getStorageValue(')" +
           waitFor + R"(') !== '' || ++tries > 200)
                setTimeout(() => report(keys.map(k => k + '=' + encodeURIComponent(getStorageValue(k))).join('&')), )" +
           std::to_string(settleMs) + R"();
            else
                setTimeout(wait, 100);
        })();)";
}

bool HasSession(const StandinRequest& request)
{
    return request.cookie.find(std::string(kStandinSessionName) + "=" + kStandinSessionId) != std::string::npos;
}

// The client keeps its main frame on the platform's page (another web address goes to the page's own
// navigation, after the engine has run beforeunload), so a page is left when it reloads, when its
// window closes and when a frame navigates. The start page (127.0.0.1) and a trusted frame of another
// site in it (localhost) store values and send native requests from their beforeunload, pagehide and
// unload handlers while the start page tries another address and then reloads (reloadPage); its
// second showing reads the values back. Every value is stored for the start page's
// origin, the page that stored in pagehide got "ok", and both requests arrived with the session
// cookie.
TEST(ProgramLeaving, CallsFromLeavingHandlersAreCarriedOutForTheDocumentThatMadeThem)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const std::string port = std::to_string(standin.Port());
    const std::string localhost = "http://localhost:" + port;
    const std::string loopback = "http://127.0.0.1:" + port;

    ServePage(standin, "/bridge/leaving-frame.html", R"(<!doctype html><script>
        addEventListener('pagehide', () => { setStorageValue('frame', 'stored in a frame'); });
        addEventListener('unload', () => {
            nativeAjax('POST', ')" + loopback + R"(/bridge/left', { from: 'frame' }, function () {});
        });
        parent.postMessage('frame-ready', '*');
    </script>)");
    const auto answerLeft = [](const httplib::Request&, httplib::Response& response) {
        response.set_content("left", "text/plain");
    };
    standin.Http().Get("/bridge/left", answerLeft);
    standin.Http().Post("/bridge/left", answerLeft);

    SetProbe(sandbox, std::string("(function () {") + kReport + R"(
        if (getStorageValue('phase') === 'left') {)" +
                          ReadBack("['beforeunload', 'frame', 'pagehide']", "frame", 0) + R"(
            return;
        }
        setStorageValue('phase', 'left');
        const login = new XMLHttpRequest();
        login.open('GET', '/transfer/login', false);
        login.send();
        report('normal=' + setStorageValue('normal', 'while shown') + ':' + getStorageValue('normal'));
        addEventListener('beforeunload', () => { setStorageValue('beforeunload', 'stored in beforeunload'); });
        addEventListener('pagehide', () => {
            navigator.sendBeacon('/bridge/report?pagehide=' + setStorageValue('pagehide', 'stored in pagehide'));
        });
        addEventListener('unload', () => { nativeAjax('GET', '/bridge/left?from=top'); });
        addEventListener('message', event => {
            if (event.data !== 'frame-ready')
                return;
            // The engine runs beforeunload, then the client leaves the address to the page.
            location.href = '/bridge/not-followed.html';
            setTimeout(reloadPage, 500);
        });
        document.addEventListener('DOMContentLoaded', () => {
            const frame = document.createElement('iframe');
            frame.src = ')" +
                          localhost + R"(/bridge/leaving-frame.html';
            document.body.appendChild(frame);
        });
    })();)");

    ClientProcess client(sandbox, {}, "leaving");
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Reported(standin,
                            "beforeunload=stored in beforeunload&frame=stored in a frame&pagehide=stored in pagehide");
        },
        kSeconds * 1000))
        << client.Stderr();
    EXPECT_TRUE(Reported(standin, "normal=ok:while shown"));
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "pagehide=ok"); }, kSeconds * 1000));
    EXPECT_TRUE(WaitUntil([&] { return standin.CountRequests("/bridge/left") == 2; }, kSeconds * 1000));
    std::vector<std::string> left;
    for (const StandinRequest& request : standin.Requests())
        if (request.path == "/bridge/left")
            left.push_back(request.method + " " + (request.method == "GET" ? request.query : request.body) +
                           (HasSession(request) ? " with" : " without") + " session");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"GET from=top with session", "POST from=frame with session"}));
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

// A frame of an untrusted host (another loopback address) is refused a leave token, and its beacons
// to the leaving-call address under made-up tokens (of the right form, and of others) and its own
// leaving handlers store nothing and send nothing, while the trusted start page's leaving call in the
// same moment (the start page reloads) is carried out.
TEST(ProgramLeaving, AFrameOfAnotherSiteGetsNoTokenAndItsForgedBeaconsDoNothing)
{
    StandinServer standin(HV_PROGRAM_WWW);
    StandinServer untrusted;
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const std::string loopback = "http://127.0.0.1:" + std::to_string(standin.Port());

    const std::string forgedUrl = loopback + "/bridge/forged";
    ServePage(untrusted, "/attack.html",
              R"(<!doctype html><script>
        function forged(name, args) {
            return JSON.stringify({ n: name, u: ')" +
                  loopback + R"(/kestrova/navigation_top.html', a: args });
        }
        const calls = [
            forged('setStorageValue', [{ t: 'string', v: 'k' }, { t: 'string', v: 'forged' }]),
            forged('nativeAjax', [{ t: 'string', v: 'GET' }, { t: 'string', v: ')" +
                  forgedUrl + R"(' }]),
        ];
        const own = prompt(')" +
                  std::string(kHvBridgePromptMarker) + R"(',
                           JSON.stringify({ n: ')" +
                  std::string(kHvLeaveTokenCall) + R"(', u: location.href, a: [] }));
        let random = '';
        for (let i = 0; i < 32; ++i)
            random += Math.floor(Math.random() * 16).toString(16);
        const tokens = ['0'.repeat(32), random, random.toUpperCase(), random.slice(1), random + '0', ''];
        for (const token of tokens)
            for (const call of calls)
                navigator.sendBeacon(')" +
                  std::string(kHvLeavingCallAddress) + R"(' + token + '?' + encodeURIComponent(call));
        addEventListener('pagehide', () => {
            setStorageValue('k', 'untrusted pagehide');
            nativeAjax('GET', ')" +
                  forgedUrl + R"(');
        });
        const request = new XMLHttpRequest();
        request.open('GET', '/attack/report?token=' + encodeURIComponent(own), false);
        request.send();
        top.postMessage('attack-done', '*');
    </script>)");
    ASSERT_TRUE(untrusted.Start(0, "127.0.0.2"));

    SetProbe(sandbox, std::string("(function () {") + kReport + R"(
        if (getStorageValue('phase') === 'left') {)" +
                          ReadBack("['k', 'legit']", "legit", 1000) + R"(
            return;
        }
        setStorageValue('phase', 'left');
        addEventListener('pagehide', () => { setStorageValue('legit', 'yes'); });
        addEventListener('message', event => {
            if (event.data === 'attack-done')
                reloadPage();
        });
        document.addEventListener('DOMContentLoaded', () => {
            const frame = document.createElement('iframe');
            frame.src = ')" +
                          untrusted.Origin() + R"(/attack.html';
            document.body.appendChild(frame);
        });
    })();)");

    ClientProcess client(sandbox, {}, "forged");
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "k=&legit=yes"); }, kSeconds * 1000)) << client.Stderr();
    // What an untrusted frame's native call answers: nothing.
    EXPECT_EQ(QueriesAt(untrusted, "/attack/report"), std::vector<std::string>{"token={}"});
    EXPECT_EQ(standin.CountRequests("/bridge/forged"), 0u);
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

} // namespace

namespace {

// Values stored in pagehide, whatever their size: one that a single beacon's URL cannot hold (ASCII
// beyond 2 MiB, Chinese text whose percent-encoding is nine times its length, apostrophes that the
// engine writes as %27) arrives whole and is
// answered "ok"; one longer than the client carries is answered undefined and leaves the old value.
TEST(ProgramLeaving, AValueTooLongForOneBeaconArrivesWholeAndOnlyWhatCanArriveIsAnsweredOk)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);

    SetProbe(sandbox, std::string("(function () {") + kReport + R"(
        // name, text repeated, length
        const cases = [
            ['ascii3m', 'abcdefghijklmnopqrstuvwxyz0123456789', 3 * 1024 * 1024 + 7],
            ['cjk400k', '中文值', 400000],
            ['cjk1800k', '存储', 1800000],
            ['quotes', "'", 1000000],
            ['over', 'abcdefghijklmnopqrstuvwxyz0123456789', 20 * 1024 * 1024],
        ];
        // The text, with the case's name at both ends so that a part out of place shows.
        function value(c) {
            const middle = c[1].repeat(Math.ceil(c[2] / c[1].length)).slice(0, c[2]);
            return c[0] + ':' + middle + ':' + c[0];
        }
        if (getStorageValue('phase') === 'left') {
            let tries = 0;
            (function wait() {
                const arrived = cases.filter(c => c[0] !== 'over').every(c => getStorageValue(c[0]) !== 'old');
                if (!(arrived && getStorageValue('done') === 'yes') && ++tries < 300) {
                    setTimeout(wait, 100);
                    return;
                }
                report(cases.map(c => {
                    const stored = getStorageValue(c[0]);
                    return c[0] + '=' + (stored === value(c) ? 'whole' : stored === 'old' ? 'old' : 'other' + stored.length);
                }).join('&'));
            })();
            return;
        }
        setStorageValue('phase', 'left');
        for (const c of cases)
            setStorageValue(c[0], 'old');
        addEventListener('pagehide', () => {
            const answers = cases.map(c => c[0] + '=' + setStorageValue(c[0], value(c)));
            answers.push('done=' + setStorageValue('done', 'yes'));
            navigator.sendBeacon('/bridge/report?' + answers.join('&'));
        });
        setTimeout(reloadPage, 200);
    })();)");

    ClientProcess client(sandbox, {}, "long-values");
    EXPECT_TRUE(
        WaitUntil([&] { return Reported(standin, "ascii3m=whole&cjk1800k=whole&cjk400k=whole&over=old&quotes=whole"); },
                  kSeconds * 1000))
        << client.Stderr();
    EXPECT_TRUE(Reported(standin, "ascii3m=ok&cjk1800k=ok&cjk400k=ok&done=ok&over=undefined&quotes=ok"));
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

// A page that makes thousands of calls while it is left: the first HvLeaveTokens::kMaxCallsPerPage
// are answered "ok" and stored, the rest answered undefined and not stored, and the client goes on
// to the next showing of the page, which finds them.
TEST(ProgramLeaving, CallsWhileLeavingAreBoundedPerPage)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const int bound = static_cast<int>(HvLeaveTokens::kMaxCallsPerPage);

    SetProbe(sandbox, std::string("(function () {") + kReport + R"(
        const calls = 2000, bound = )" +
                          std::to_string(bound) +
                          R"(;
        if (getStorageValue('phase') === 'left') {
            let tries = 0;
            (function wait() {
                if (getStorageValue('n' + (bound - 1)) === '' && ++tries < 300) {
                    setTimeout(wait, 100);
                    return;
                }
                let stored = 0, first = 0;
                for (let i = 0; i < calls; ++i) {
                    if (getStorageValue('n' + i) === 'v' + i) {
                        ++stored;
                        if (i < bound)
                            ++first;
                    }
                }
                report('stored=' + stored + '&first=' + first);
            })();
            return;
        }
        setStorageValue('phase', 'left');
        addEventListener('pagehide', () => {
            let ok = 0, undef = 0;
            for (let i = 0; i < calls; ++i) {
                const answer = setStorageValue('n' + i, 'v' + i);
                if (answer === 'ok')
                    ++ok;
                else if (answer === undefined)
                    ++undef;
            }
            navigator.sendBeacon('/bridge/report?ok=' + ok + '&undefined=' + undef);
        });
        setTimeout(reloadPage, 200);
    })();)");

    ClientProcess client(sandbox, {}, "many-calls");
    const std::string stored = std::to_string(bound);
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "first=" + stored + "&stored=" + stored); }, kSeconds * 1000))
        << client.Stderr();
    EXPECT_TRUE(Reported(standin, "ok=" + stored + "&undefined=" + std::to_string(2000 - bound)));
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

// A trusted page reads its own leave token with a raw prompt and hands it to a frame of another
// site, whose beacons under it store nothing and send nothing; the page's own leaving call, made
// after them, is carried out.
TEST(ProgramLeaving, ATokenHandedToAFrameOfAnotherSiteDoesNothingThere)
{
    StandinServer standin(HV_PROGRAM_WWW);
    StandinServer other;
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const std::string loopback = "http://127.0.0.1:" + std::to_string(standin.Port());
    const std::string stolenUrl = loopback + "/bridge/stolen";

    ServePage(other, "/holder.html",
              R"(<!doctype html><script>
        addEventListener('message', event => {
            const token = event.data;
            const calls = [
                { n: 'setStorageValue', u: location.href, a: [{ t: 'string', v: 'k' }, { t: 'string', v: 'stolen' }] },
                { n: 'nativeAjax', u: location.href, a: [{ t: 'string', v: 'GET' }, { t: 'string', v: ')" +
                  stolenUrl + R"(' }] },
            ];
            for (const call of calls)
                navigator.sendBeacon(')" +
                  std::string(kHvLeavingCallAddress) +
                  R"(' + token + '?' + encodeURIComponent(JSON.stringify(call)));
            top.postMessage('sent', '*');
        });
        top.postMessage('holder-ready', '*');
    </script>)");
    ASSERT_TRUE(other.Start(0, "127.0.0.2"));

    SetProbe(sandbox, std::string("(function () {") + kReport + R"(
        if (getStorageValue('phase') === 'left') {)" +
                          ReadBack("['k', 'legit']", "legit", 1000) + R"(
            return;
        }
        setStorageValue('phase', 'left');
        const own = JSON.parse(prompt(')" +
                          std::string(kHvBridgePromptMarker) + R"(',
                                      JSON.stringify({ n: ')" +
                          std::string(kHvLeaveTokenCall) + R"(', u: location.href, a: [] }))).r;
        addEventListener('pagehide', () => { setStorageValue('legit', 'yes'); });
        addEventListener('message', event => {
            if (event.data === 'holder-ready')
                event.source.postMessage(own, '*');
            else if (event.data === 'sent')
                setTimeout(reloadPage, 500);
        });
        document.addEventListener('DOMContentLoaded', () => {
            const frame = document.createElement('iframe');
            frame.src = ')" +
                          other.Origin() + R"(/holder.html';
            document.body.appendChild(frame);
        });
    })();)");

    ClientProcess client(sandbox, {}, "stolen-token");
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "k=&legit=yes"); }, kSeconds * 1000)) << client.Stderr();
    EXPECT_EQ(standin.CountRequests("/bridge/stolen"), 0u);
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

} // namespace
