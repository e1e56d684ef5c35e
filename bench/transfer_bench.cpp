// Download and upload of 64 MiB and 1 GiB on loopback through HvCurlClient, beside the curl
// command-line tool on the same transfers in the same run. The stand-in serves from a process of
// its own; each transfer is a fresh process, timed from start to exit, with its peak resident
// memory from wait4. The reported time is ours; counters give the throughput ratio ours/curl
// (median times) and each side's peak memory, which should not grow with the size.
// Run: build/bench/bench_transfer  (needs the curl tool and about 1 GiB in /tmp).
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "child_run.h"
#include "transfer/hv_curl_client.h"

namespace fs = std::filesystem;

namespace {

fs::path g_self;
fs::path g_dir;
std::string g_origin;

std::string DownloadUrl(std::int64_t bytes)
{
    return g_origin + "/transfer/open/bench.bin?size=" + std::to_string(bytes);
}

fs::path UploadFile(std::int64_t bytes)
{
    const fs::path path = g_dir / ("upload-" + std::to_string(bytes) + ".bin");
    if (!fs::exists(path)) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fclose(file);
        fs::resize_file(path, static_cast<std::uintmax_t>(bytes)); // sparse: no disk work for either side
    }
    return path;
}

// One iteration runs ours and curl on the same transfer, one after the other, and the one that goes
// first alternates, so that neither always meets a warmer or a busier machine. The ratio is the
// median of the pairs' ratios, with the lowest and highest pair beside it.
void Compare(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& curl,
             const fs::path& output)
{
    std::map<std::string, double> peak;
    std::vector<double> pairRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        std::map<std::string, double> seconds;
        const auto order = oursFirst ? std::vector{std::pair{"ours", ours}, std::pair{"curl", curl}}
                                     : std::vector{std::pair{"curl", curl}, std::pair{"ours", ours}};
        oursFirst = !oursFirst;
        for (const auto& [name, args] : order) {
            const ChildOutcome outcome = RunChild(args);
            fs::remove(output); // dirty pages of an unlinked file are dropped, not written back
            if (!outcome.ok) {
                state.SkipWithError((std::string(name) + " failed").c_str());
                return;
            }
            seconds[name] = outcome.seconds;
            peak[name] = std::max(peak[name], outcome.maxRssMiB);
            if (std::string(name) == "ours")
                state.SetIterationTime(outcome.seconds);
        }
        pairRatios.push_back(seconds["curl"] / seconds["ours"]); // throughput: the inverse of the time ratio
    }
    state.counters["ours/curl"] = Median(pairRatios);
    state.counters["lowest"] = *std::min_element(pairRatios.begin(), pairRatios.end());
    state.counters["highest"] = *std::max_element(pairRatios.begin(), pairRatios.end());
    state.counters["peakMiB_ours"] = peak["ours"];
    state.counters["peakMiB_curl"] = peak["curl"];
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}

void BM_Download(benchmark::State& state)
{
    const std::int64_t bytes = state.range(0) << 20;
    const std::string output = (g_dir / "download.bin").string();
    Compare(state, {g_self.string(), "--download", DownloadUrl(bytes), output},
            {"curl", "-s", "-f", "-o", output, DownloadUrl(bytes)}, output);
}

void BM_Upload(benchmark::State& state)
{
    const std::string input = UploadFile(state.range(0) << 20).string();
    const std::string url = g_origin + "/transfer/upload?reply=sizes";
    Compare(state, {g_self.string(), "--upload", url, input},
            {"curl", "-s", "-f", "-o", "/dev/null", "-F", "file=@" + input, url}, g_dir / "none");
}

// Enough pairs that the median can tell 0.95 from 1: single pairs spread by a fifth on a busy machine.
BENCHMARK(BM_Download)->Arg(64)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download)->Arg(1024)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->Arg(64)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->Arg(1024)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// Starts the stand-in and reads its origin from the line it prints.
pid_t StartStandin()
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::execl(HV_STANDIN_SERVER, HV_STANDIN_SERVER, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    char line[256] = {};
    std::FILE* out = ::fdopen(pipe[0], "r");
    if (!out || !std::fgets(line, sizeof line, out) || std::string(line).rfind("stand-in: ", 0) != 0)
        return -1;
    g_origin = std::string(line + 10);
    g_origin.erase(g_origin.find_last_not_of("\r\n") + 1);
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--download")
        return HvCurlClient().Download(argv[2], argv[3]) == 0 ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--upload") {
        std::string reply;
        return HvCurlClient().Upload(argv[2], argv[3], "file", reply) == 0 &&
                       reply.find(R"("success":"ok")") != std::string::npos
                   ? 0
                   : 1;
    }

    g_self = fs::canonical("/proc/self/exe");
    std::string pattern = (fs::temp_directory_path() / "hv-transfer-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    g_dir = pattern;
    const pid_t standin = StartStandin();
    int result = 1;
    if (standin > 0) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        result = 0;
    } else {
        std::fprintf(stderr, "could not start the stand-in %s\n", HV_STANDIN_SERVER);
    }
    if (standin > 0) {
        ::kill(standin, SIGTERM);
        ::waitpid(standin, nullptr, 0);
    }
    fs::remove_all(g_dir);
    return result;
}
