// Rewrite of generated MP4 files (256 MiB and 1 GiB, index at the end) by Mp4FastStart, beside
// ffmpeg's qt-faststart and a plain `cp` of the same file in the same run. Each run is a fresh
// process, timed from start to exit, with its peak resident memory from wait4. The reported time is
// Mp4FastStart's; counters give the ratios of median times ours/cp and qtfs/cp and each tool's
// peak memory.
// Run: build/bench/bench_mp4_faststart  (needs ffmpeg, qt-faststart and about 3 GiB in /tmp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "child_run.h"
#include "transfer/hv_mp4_faststart.h"

namespace fs = std::filesystem;

namespace {

fs::path g_self;
fs::path g_dir;
std::map<int, fs::path> g_inputs; // by size in MiB

struct ToolRun {
    const char* name;
    std::vector<std::string> args; // the output path is appended
};

// One iteration runs the three tools on the same file, in turn, so that they share the machine's
// state (page cache, writeback) alike; time ratios against the plain copy come out as counters.
void BM_Rewrite(benchmark::State& state)
{
    const fs::path& input = g_inputs.at(int(state.range(0)));
    const std::string output = (g_dir / "out.mp4").string();
    const ToolRun tools[] = {{"ours", {g_self.string(), "--faststart", input.string()}},
                             {"qtfs", {"qt-faststart", input.string()}},
                             {"cp", {"cp", input.string()}}};
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, double> peak;
    for (auto _ : state) {
        for (const ToolRun& tool : tools) {
            std::vector<std::string> args = tool.args;
            args.push_back(output);
            const ChildOutcome outcome = RunChild(args);
            fs::remove(output); // dirty pages of an unlinked file are dropped, not written back
            if (!outcome.ok) {
                state.SkipWithError((std::string(tool.name) + " failed").c_str());
                return;
            }
            seconds[tool.name].push_back(outcome.seconds);
            peak[tool.name] = std::max(peak[tool.name], outcome.maxRssMiB);
            if (std::string(tool.name) == "ours")
                state.SetIterationTime(outcome.seconds);
        }
    }
    // Medians, so that a run caught by the machine's other work does not decide the ratio.
    state.counters["ours/cp"] = Median(seconds["ours"]) / Median(seconds["cp"]);
    state.counters["qtfs/cp"] = Median(seconds["qtfs"]) / Median(seconds["cp"]);
    for (const ToolRun& tool : tools)
        state.counters[std::string("peakMiB_") + tool.name] = peak[tool.name];
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(input)));
}

BENCHMARK(BM_Rewrite)->Arg(256)->Arg(1024)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// A clip of about 17 MiB (720p MPEG-4 video and AAC audio), looped without re-encoding up to the
// wanted size; ffmpeg writes the index at the end.
bool MakeInputs()
{
    const std::string clip = (g_dir / "clip.mp4").string();
    if (!Shell("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 "
               "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 -c:v mpeg4 -q:v 2 -c:a aac -shortest '" +
               clip + "'"))
        return false;
    for (int size : {256, 1024}) {
        const fs::path path = g_dir / ("input-" + std::to_string(size) + ".mp4");
        if (!Shell("ffmpeg -nostdin -v error -y -stream_loop -1 -i '" + clip + "' -c copy -fs " +
                   std::to_string(uint64_t(size) << 20) + " '" + path.string() + "'"))
            return false;
        g_inputs[size] = path;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--faststart")
        return Mp4FastStart(argv[2], argv[3]) == kMp4FastStartWritten ? 0 : 1;

    g_self = fs::canonical("/proc/self/exe");
    std::string pattern = (fs::temp_directory_path() / "hv-mp4-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    g_dir = pattern;
    int result = 1;
    if (MakeInputs()) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    } else {
        std::fprintf(stderr, "could not generate the input files with ffmpeg\n");
    }
    fs::remove_all(g_dir);
    return result;
}
