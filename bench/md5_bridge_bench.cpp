// getMd5FromString of a 1 MiB text called from a page through the program's bridge, beside the same
// digest computed natively (HvMd5), in the same run, on the client's own browser (HvCefClientApp,
// HvCefClientView) with the program's services.
//
// The page times its calls itself (performance.now() around a batch); the ratio line after the
// table is the bridge's bytes per second over the native routine's, so it shows what the round trip
// and the 1 MiB argument add to the digest.
// Run under a display: xvfb-run -a build/bench/bench_md5_bridge
#include <benchmark/benchmark.h>

#include "common/hv_md5.h"
#include "page_bench.h"
#include "platform/clock.h"
#include "ratio_reporter.h"
#include "support/program_bridge_rig.h"

namespace {

constexpr int kBytes = 1 << 20;
constexpr int kCallsPerBatch = 20;

QWebEnginePage* g_page = nullptr;

const std::string& Text()
{
    static const std::string text(kBytes, 'x');
    return text;
}

void BM_Md5ThroughBridge(benchmark::State& state)
{
    const QString digest =
        RunJs(*g_page, QStringLiteral("window.big = 'x'.repeat(%1); getMd5FromString(big)").arg(kBytes)).toString();
    if (digest.toStdString() != HvMd5::Of(Text())) {
        state.SkipWithError("the bridge's digest differs from the native one");
        return;
    }
    for (auto _ : state) {
        const double ms = RunJs(*g_page, QStringLiteral("(function () { const start = performance.now();"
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
    PageBench bench(argc, argv);
    if (!bench.Started())
        return 1;
    SystemClock clock;
    ProgramBridgeRig rig(bench.App(), bench.Profile(), bench.FilePath("vks.dat"), clock, bench.Folder().toStdString());

    const bool ran = bench.RunOnPage("/store/page.html", rig.boxes, [&](QWebEnginePage& page) {
        g_page = &page;
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter({{"Md5 of 1 MiB", "BM_Md5ThroughBridge/manual_time", "BM_Md5Native"}},
                               "bytes_per_second", "native");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    });
    bench.App().ShutdownBrowser();
    return ran ? 0 : 1;
}
