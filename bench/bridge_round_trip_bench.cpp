// The bridge's round trip beside its transport's floor, in the same run: a window function called
// from a page with a short argument and with a 1 MiB argument, on the client's own browser
// (HvCefClientApp, HvCefClientView) with the program's bridge, and a bare prompt() with the same
// argument answered by an empty javaScriptPrompt override of a plain QWebEnginePage on the same
// profile and page. The floor is what any call between the page's renderer and this process costs.
//
// Both sides are timed alike on the native side: a page calls in a tight loop, and the time between
// two consecutive calls arriving is one whole round trip (answer back to the page, the page's next
// call, its way in). One iteration measures both sides once each, the side that goes first
// alternating, so that neither always meets a warmer or a busier machine.
// Run under a display: xvfb-run -a build/bench/bench_bridge_round_trip
// Counters: p50/p99 of the bridge and of the floor over all pairs, in microseconds, their ratios,
// and the median (lowest, highest) of the pairs' p50 ratios. Goals: 1.1 short, 1.2 at 1 MiB.
#include <benchmark/benchmark.h>

#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bridge/hv_cef_client_v8_handler.h"
#include "bridge/hv_unavailable_services.h"
#include "child_run.h"
#include "page_bench.h"
#include "platform/clock.h"
#include "support/program_bridge_rig.h"

namespace {

using Arrivals = std::vector<std::chrono::steady_clock::time_point>;

// The assembly's bridge, with the arrival time of each call.
class TimedBridge final : public IHvPromptHandler {
public:
    explicit TimedBridge(HvBridge& bridge) : m_bridge(bridge) {}
    std::optional<QString> HandlePrompt(QWebEnginePage* page, const QUrl& origin, const QString& message,
                                        const QString& defaultValue) override
    {
        arrivals.push_back(std::chrono::steady_clock::now());
        return m_bridge.HandlePrompt(page, origin, message, defaultValue);
    }
    Arrivals arrivals;

private:
    HvBridge& m_bridge;
};

// The floor: every prompt() answered at once with empty text.
class BarePromptPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString* result) override
    {
        arrivals.push_back(std::chrono::steady_clock::now());
        result->clear();
        return true;
    }
    Arrivals arrivals;
};

QWebEnginePage* g_clientPage = nullptr;
TimedBridge* g_bridge = nullptr;
BarePromptPage* g_barePage = nullptr;

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())))];
}

// Runs `setup`, then `calls` times `call`, in `page`; the round trips in µs between consecutive
// arrivals, empty when not every call arrived.
std::vector<double> RoundTrips(QWebEnginePage& page, Arrivals& arrivals, const QString& setup, const QString& call,
                               int calls)
{
    arrivals.clear();
    RunJs(page, QStringLiteral("(function () { %1; for (let i = 0; i < %2; ++i) %3; return 0; })()")
                    .arg(setup)
                    .arg(calls)
                    .arg(call));
    std::vector<double> roundTrips;
    if (arrivals.size() != static_cast<size_t>(calls))
        return roundTrips;
    for (size_t i = 1; i < arrivals.size(); ++i)
        roundTrips.push_back(std::chrono::duration<double, std::micro>(arrivals[i] - arrivals[i - 1]).count());
    return roundTrips;
}

// `argument` is a script expression, made once per measurement before the loop.
void Compare(benchmark::State& state, const QString& argument, const QString& function, int calls)
{
    const QString setup = QStringLiteral("const arg = ") + argument;
    const QString bridgeCall = function + QStringLiteral("(arg)");
    const QString bareCall = QStringLiteral("prompt('%1', arg)").arg(QLatin1String(kHvBridgePromptMarker));
    // Both sides' code warmed up first.
    RoundTrips(*g_clientPage, g_bridge->arrivals, setup, bridgeCall, calls / 4);
    RoundTrips(*g_barePage, g_barePage->arrivals, setup, bareCall, calls / 4);
    std::vector<double> bridgeAll, floorAll, pairRatios;
    bool bridgeFirst = true;
    for (auto _ : state) {
        std::vector<double> bridge, floor;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == bridgeFirst)
                bridge = RoundTrips(*g_clientPage, g_bridge->arrivals, setup, bridgeCall, calls);
            else
                floor = RoundTrips(*g_barePage, g_barePage->arrivals, setup, bareCall, calls);
        }
        bridgeFirst = !bridgeFirst;
        if (bridge.empty() || floor.empty()) {
            state.SkipWithError("not every call arrived");
            return;
        }
        double total = 0;
        for (double us : bridge)
            total += us;
        state.SetIterationTime(total / 1e6);
        pairRatios.push_back(Percentile(bridge, 0.5) / Percentile(floor, 0.5));
        bridgeAll.insert(bridgeAll.end(), bridge.begin(), bridge.end());
        floorAll.insert(floorAll.end(), floor.begin(), floor.end());
    }
    state.SetItemsProcessed(static_cast<int64_t>(bridgeAll.size()));
    const double p50 = Percentile(bridgeAll, 0.5), p99 = Percentile(bridgeAll, 0.99);
    const double floorP50 = Percentile(floorAll, 0.5), floorP99 = Percentile(floorAll, 0.99);
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["floor_p50_us"] = floorP50;
    state.counters["floor_p99_us"] = floorP99;
    state.counters["p50/floor"] = p50 / floorP50;
    state.counters["p99/floor"] = p99 / floorP99;
    state.counters["pairs_p50/floor"] = Median(pairRatios);
    state.counters["lowest"] = *std::min_element(pairRatios.begin(), pairRatios.end());
    state.counters["highest"] = *std::max_element(pairRatios.begin(), pairRatios.end());
}

void BM_ShortCall(benchmark::State& state)
{
    // The bridge's answer is the command line; the floor's is empty text.
    Compare(state, QStringLiteral("'x'"), QStringLiteral("getCommandLineArguments"), 500);
}

void BM_1MiBArgument(benchmark::State& state)
{
    Compare(state, QStringLiteral("'x'.repeat(1 << 20)"), QStringLiteral("appendTextToEnd"), 24);
}

// Many short measurements, so that a busy spell of the machine falls on few of them.
BENCHMARK(BM_ShortCall)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1MiBArgument)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PageBench bench(argc, argv);
    if (!bench.Started())
        return 1;

    // The services the client does not have yet answer every call, as in the program.
    RecordingMessageBox unavailableBoxes;
    HvUnavailableServices services(unavailableBoxes);
    SystemClock clock;
    ProgramBridgeRig rig(bench.App(), bench.Profile(), bench.FilePath("vks.dat"), clock, bench.Folder().toStdString(),
                         {.services = services.Services(), .commandLine = "/NewInstance:http://127.0.0.1/x"});
    TimedBridge timed(rig.assembly.Bridge());
    g_bridge = &timed;
    bench.App().SetBridge(&timed);

    // The floor's page on the same profile and page, in a window of its own; it goes before the profile.
    const std::string path = "/bridge/frame.html";
    auto bareView = std::make_unique<QWebEngineView>();
    auto* barePage = new BarePromptPage(&bench.Profile(), bareView.get());
    bareView->setPage(barePage);
    bareView->resize(1024, 768);
    bareView->show();
    barePage->load(QUrl(QString::fromStdString(bench.Origin() + path)));
    g_barePage = barePage;

    const bool ran = bench.RunOnPage(path, rig.boxes, [&](QWebEnginePage& page) {
        g_clientPage = &page;
        if (!WaitUntil([&] { return !barePage->isLoading(); }, kPageWaitMs))
            return;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    });
    bareView.reset();
    bench.App().ShutdownBrowser();
    return ran ? 0 : 1;
}
