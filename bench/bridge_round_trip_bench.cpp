// The bridge's round trip: a window function called from a page with a short argument and with a
// 1 MiB argument, beside a plain JavaScript function call, in the same run, on the client's own
// browser (HvCefClientApp, HvCefClientView) with the program's bridge.
//
// A native call's round trip is timed on the native side: a page calls the function in a tight
// loop, and the time between two consecutive calls arriving is one whole round trip (answer back to
// the page, the page's next call, its way in). The plain call is timed in the page, in batches of
// a million calls (a single call is far below the page clock's resolution).
// Run under a display: xvfb-run -a build/bench/bench_bridge_round_trip
// (goal: p50 of a short call at most 0.3 ms). The counters are per call, in microseconds; the
// summary after the table sets each native call's p50 beside the plain call's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "bridge/hv_unavailable_services.h"
#include "page_bench.h"
#include "platform/clock.h"
#include "support/program_bridge_rig.h"

namespace {

// The program's bridge, with the arrival time of every call it answers.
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
    std::vector<std::chrono::steady_clock::time_point> arrivals;

private:
    HvBridge& m_bridge;
};

QWebEnginePage* g_page = nullptr;
TimedBridge* g_bridge = nullptr;
std::map<std::string, std::pair<double, double>> g_percentiles; // benchmark -> p50, p99 in µs

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())))];
}

void Report(benchmark::State& state, const std::string& key, const std::vector<double>& perCallMs, double totalMs,
            size_t calls)
{
    state.SetIterationTime(totalMs / 1000.0);
    state.SetItemsProcessed(static_cast<int64_t>(calls));
    const double p50 = Percentile(perCallMs, 0.50) * 1000.0;
    const double p99 = Percentile(perCallMs, 0.99) * 1000.0;
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    g_percentiles[key] = {p50, p99};
}

// `calls` calls of `call` in one script; the round trips between consecutive arrivals.
void NativeRoundTrips(benchmark::State& state, const std::string& key, const QString& setup, const QString& call,
                      int calls)
{
    for (auto _ : state) {
        g_bridge->arrivals.clear();
        RunJs(*g_page, setup + QStringLiteral("; for (let i = 0; i < %1; ++i) %2; 0").arg(calls).arg(call));
        const auto& a = g_bridge->arrivals;
        if (a.size() != static_cast<size_t>(calls)) {
            state.SkipWithError("not every call reached the bridge");
            return;
        }
        std::vector<double> roundTrips;
        for (size_t i = 1; i < a.size(); ++i)
            roundTrips.push_back(std::chrono::duration<double, std::milli>(a[i] - a[i - 1]).count());
        Report(state, key, roundTrips, std::chrono::duration<double, std::milli>(a.back() - a.front()).count(),
               roundTrips.size());
    }
}

void BM_BridgeShortCall(benchmark::State& state)
{
    NativeRoundTrips(state, "short call", "0", "getCommandLineArguments()", 2000);
}

void BM_Bridge1MiBArgument(benchmark::State& state)
{
    NativeRoundTrips(state, "1 MiB argument", "const big = 'x'.repeat(1 << 20)", "appendTextToEnd(big)", 200);
}

void BM_PlainJsCall(benchmark::State& state)
{
    for (auto _ : state) {
        const QVariantList batches = RunJs(*g_page, R"((function () {
            function plain(a) { return typeof a === 'string' ? a : ''; }
            const batches = [];
            let sink = 0;
            for (let b = 0; b < 200; ++b) {
                const start = performance.now();
                for (let i = 0; i < 1000000; ++i) sink += plain('x' + (i & 7)).length;
                batches.push((performance.now() - start) / 1000000);
            }
            window.sink = sink;
            return batches;
        })())")
                                         .toList();
        std::vector<double> perCall;
        double total = 0;
        for (const QVariant& v : batches) {
            perCall.push_back(v.toDouble());
            total += v.toDouble() * 1000000;
        }
        Report(state, "plain call", perCall, total, perCall.size() * 1000000);
    }
}

BENCHMARK(BM_BridgeShortCall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bridge1MiBArgument)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJsCall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    const double plainP50 = g_percentiles["plain call"].first;
    for (const char* label : {"short call", "1 MiB argument", "plain call"}) {
        const auto [p50, p99] = g_percentiles[label];
        std::printf("%-15s p50 %10.4f us  p99 %10.4f us  p50 / plain call's p50 = %.0f\n", label, p50, p99,
                    plainP50 > 0 ? p50 / plainP50 : 0.0);
    }
    std::printf("goal: short call p50 <= 300 us: %s\n", g_percentiles["short call"].first <= 300 ? "met" : "missed");
}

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

    const bool ran = bench.RunOnPage("/bridge/frame.html", rig.boxes, [&](QWebEnginePage& page) {
        g_page = &page;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PrintSummary();
    });
    bench.App().ShutdownBrowser();
    return ran ? 0 : 1;
}
