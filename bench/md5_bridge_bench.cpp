// getMd5FromString of a 1 MiB text called from a page through the program's bridge, beside the same
// digest computed natively (HvMd5), in the same run, on the client's own browser (HvCefClientApp,
// HvCefClientView) with the program's services.
//
// The page times its calls itself (performance.now() around a batch); the ratio line after the
// table is the bridge's bytes per second over the native routine's, so it shows what the round trip
// and the 1 MiB argument add to the digest.
// Run under a display: xvfb-run -a build/bench/bench_md5_bridge
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdlib>
#include <unistd.h>

#include "bridge/hv_bridge.h"
#include "browser/hv_cef_client_app.h"
#include "browser/hv_cef_client_view.h"
#include "common/hv_md5.h"
#include "platform/clock.h"
#include "platform/testing/fake_process_control.h"
#include "platform/testing/recording_message_box.h"
#include "ratio_reporter.h"
#include "services/hv_local_store.h"
#include "services/testing/scripted_open_file_dialog.h"
#include "shell/hv_client_values.h"
#include "shell/hv_program_services.h"
#include "standin/standin_server.h"

namespace {

constexpr int kBytes = 1 << 20;
constexpr int kCallsPerBatch = 20;

class NoMainWindow final : public IHvMainWindow {
public:
    void ShowMinimized() override {}
    void ShowMaximized() override {}
    void RemoveTrayIcon() override {}
};

QWebEnginePage* g_page = nullptr;

bool WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QVariant RunJs(const QString& script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>();
    g_page->runJavaScript(script, [result](const QVariant& v) { *result = {true, v}; });
    WaitUntil([&] { return result->first; });
    return result->second;
}

const std::string& Text()
{
    static const std::string text(kBytes, 'x');
    return text;
}

void BM_Md5ThroughBridge(benchmark::State& state)
{
    const QString digest = RunJs(QStringLiteral("window.big = 'x'.repeat(%1); getMd5FromString(big)").arg(kBytes)).toString();
    if (digest.toStdString() != HvMd5::Of(Text())) {
        state.SkipWithError("the bridge's digest differs from the native one");
        return;
    }
    for (auto _ : state) {
        const double ms = RunJs(QStringLiteral("(function () { const start = performance.now();"
                                               " for (let i = 0; i < %1; ++i) getMd5FromString(big);"
                                               " return (performance.now() - start) / %1; })()")
                                    .arg(kCallsPerBatch))
                              .toDouble();
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Md5Native(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HvMd5::Of(Text()));
    state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_Md5ThroughBridge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5Native)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the run command starts the client: no GPU, no sandbox when running as root.
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (::getuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The profile's files go before the folder does: the engine lets go of them with the application.
    QTemporaryDir folder;
    HvCefClientApp browserApp;
    QApplication application(argc, argv);
    QWebEngineProfile* profile = browserApp.InitializeBrowser(folder.filePath("HvCefCache"));
    StandinServer standin;
    if (!standin.Start(0))
        return 1;

    HvLocalStore store(folder.filePath("vks.dat").toStdString());
    ScriptedOpenFileDialog dialog;
    RecordingMessageBox boxes;
    FakeProcessControl processes;
    NoMainWindow mainWindow;
    SystemClock clock;
    HvProgramServices services(*profile, boxes, store, dialog, clock, folder.path().toStdString());
    browserApp.SetBridge(std::make_unique<HvBridge>(
        profile, HvBridgeSetup{services.Services(),
                               HvBridgePlatform{boxes, processes, mainWindow, "/opt/hv/HvClinetV3.0", "/opt/hv/", ""},
                               HvWindowValues{ClientAppCode, ClientVersion, ClientProductName},
                               [] { return LastCreatedBrowser.data(); }}));

    const QUrl start(QString::fromStdString(standin.Origin() + "/store/page.html"));
    int result = 1;
    {
        QWidget window;
        window.resize(1024, 768);
        HvCefClientView client(browserApp, boxes, HvCefClientOptions{"", start, std::nullopt});
        QWebEngineView* view = client.CreateBrowser(&window);
        view->resize(window.size());
        window.show();
        g_page = view->page();
        if (WaitUntil([&] { return g_page->url() == start && !g_page->isLoading(); })) {
            benchmark::Initialize(&argc, argv);
            RatioReporter reporter({{"Md5 of 1 MiB", "BM_Md5ThroughBridge/manual_time", "BM_Md5Native"}},
                                   "bytes_per_second", "native");
            benchmark::RunSpecifiedBenchmarks(&reporter);
            benchmark::Shutdown();
            result = 0;
        }
    }
    browserApp.ShutdownBrowser();
    return result;
}
