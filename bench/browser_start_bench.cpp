// Time from program start to the start URL's load end: a program that builds the browser exactly
// as the client does (HvCefClientApp before the QApplication, the profile, HvCefClientView and its
// main browser on "about:blank", then the start URL) beside a plain Qt WebEngine window loading the
// same stand-in page, each started as a new process, measured in the same run.
// Run under a display: xvfb-run -a build/bench/bench_browser_start
// ("ratio" compares starts per second, client / plain: below 1 means the client takes longer; its
// extra step is the "about:blank" load before the start URL).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_view.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "ratio_reporter.h"
#include "standin/standin_server.h"

namespace {

const char* const kLoadedLine = "loaded";
std::string g_self;
std::string g_startUrl;

// The child: the client's browser on `url`; prints a line and ends at the start URL's load end.
int RunClient(int argc, char** argv, const QUrl& url)
{
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    QTemporaryDir cacheFolder;
    browserApp.InitializeBrowser(cacheFolder.path());
    QtMessageBox boxes;
    const HvCefClientOptions options{ProgramLocation::Current().folder + "extui.dat", url, std::nullopt};
    int result = 1;
    {
        QWidget window;
        window.resize(1024, 768);
        auto client = std::make_unique<HvCefClientView>(browserApp, boxes, options);
        QWebEngineView* view = client->CreateBrowser(&window);
        view->resize(window.size());
        window.show();
        QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&](bool ok) {
            if (ok && view->page()->url() == url) {
                std::printf("%s\n", kLoadedLine);
                std::fflush(stdout);
                result = 0;
                application.quit();
            }
        });
        application.exec();
    }
    browserApp.ShutdownBrowser();
    return result;
}

// The reference: a plain Qt WebEngine window on `url`.
int RunPlain(int argc, char** argv, const QUrl& url)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    view.resize(1024, 768);
    int result = 1;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
        if (ok) {
            std::printf("%s\n", kLoadedLine);
            std::fflush(stdout);
            result = 0;
            application.quit();
        }
    });
    view.load(url);
    view.show();
    application.exec();
    return result;
}

// Starts this program in `mode` and returns the seconds until it reports the load end.
double TimeToLoadEnd(const char* mode)
{
    const std::string command = "'" + g_self + "' " + mode + " '" + g_startUrl + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return -1;
    double seconds = -1;
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
        if (std::strncmp(line, kLoadedLine, std::strlen(kLoadedLine)) == 0) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    ::pclose(child);
    return seconds;
}

void RunStarts(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        const double seconds = TimeToLoadEnd(mode);
        if (seconds < 0) {
            state.SkipWithError("the child did not report its load end");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ClientStart(benchmark::State& state)
{
    RunStarts(state, "--client");
}

void BM_PlainWebEngineStart(benchmark::State& state)
{
    RunStarts(state, "--plain");
}

BENCHMARK(BM_ClientStart)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWebEngineStart)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv, QUrl(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--plain") == 0)
        return RunPlain(argc, argv, QUrl(argv[2]));

    // As the run command starts the client: no GPU, no sandbox when running as root.
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (::getuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_self.assign(self, n > 0 ? static_cast<size_t>(n) : 0);
    StandinServer standin;
    if (!standin.Start(0))
        return 1;
    g_startUrl = standin.Origin() + "/kestrova/navigation_top.html";

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"StartToLoadEnd", "BM_ClientStart/iterations:8/manual_time",
                             "BM_PlainWebEngineStart/iterations:8/manual_time"}},
                           "items_per_second", "plain");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
