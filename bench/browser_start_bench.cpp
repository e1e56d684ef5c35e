// Program start: the client program as it ships (its test build, which differs only in taking its
// start URL from the environment) started as a process, beside a plain Qt WebEngine window in a
// process of its own, both on the same page of a stand-in that this bench runs. The page reports
// its load event to the stand-in; a start is timed from the fork to that report. Three seconds
// later, when both sides have painted and settled, the resident memory of the started process and
// of all its descendants (the web engine's processes) is summed: RSS, which counts shared pages
// once per process, and PSS, which shares them out. Measured at the report itself, the side that
// loads later would be caught further into its first paint. Then the whole tree is ended before
// the next start.
//
// One iteration starts both once, the side that goes first alternating. The ratio is the median
// of the pairs' time ratios (client / plain; above 1 the client is slower), with the lowest and
// highest pair beside it; memory is the median over the starts. A first pair warms the files up
// and is not counted. Goals: time ratio at most 1.1, extra memory at most 15 MiB.
// Run under a display: xvfb-run -a build/bench/bench_browser_start
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "child_run.h"
#include "standin/standin_server.h"
#include "shell/hv_window_geometry.h"
#include "support/client_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kStartPath = "/bench/start.html";
const char* const kStartPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>start</title></head>
<body><p>start</p>
<script>addEventListener('load', function () { new Image().src = '/bench/loaded?' + Date.now(); });</script>
</body></html>)";

// How long after its page's load a start's memory is read.
constexpr std::chrono::seconds kSettle{3};

std::atomic<Clock::rep> g_loadedAt{0};
std::string g_self;
std::string g_startUrl;
const ClientSandbox* g_sandbox = nullptr;

// The reference: a plain Qt WebEngine window on `url`, until it is ended. It takes the main
// window's place and size, since the pixel buffers of the window and of the page's compositor grow
// with its area.
int RunPlain(int argc, char** argv, const QUrl& url)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWebEngineView view;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const HvRect window = MainWindowRect(HvRect{area.x(), area.y(), area.width(), area.height()});
    view.setGeometry(window.x, window.y, window.width, window.height);
    view.load(url);
    view.show();
    return application.exec();
}

// The processes whose parent chain leads to `root`, `root` included.
std::set<pid_t> ProcessTree(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (comm) state ppid ...": the command may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2)
            parents[static_cast<pid_t>(std::stoi(name))] = static_cast<pid_t>(ppid);
    }
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents)
            if (tree.count(parent) && tree.insert(pid).second)
                grew = true;
    }
    return tree;
}

// `field` ("Rss:", "Pss:") of one process's smaps_rollup, in KiB; 0 once it has gone.
double RollupKiB(pid_t pid, const std::string& field)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    double value = 0;
    while (rollup >> key) {
        if (key == field && rollup >> value)
            return value;
        rollup.ignore(1 << 10, '\n');
    }
    return 0;
}

struct Start {
    double seconds = -1;
    double rssMiB = 0;
    double pssMiB = 0;
};

// Forks and runs `argv` with `environment`, waits for the page's report, measures, ends the tree.
Start TimeStart(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    g_loadedAt = 0;
    const Clock::time_point begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (::chdir(g_sandbox->Folder().c_str()) != 0)
            ::_exit(127);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    Start start;
    const Clock::time_point deadline = begin + std::chrono::seconds(60);
    while (g_loadedAt == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (g_loadedAt != 0)
        std::this_thread::sleep_for(kSettle);
    const std::set<pid_t> tree = ProcessTree(pid);
    if (g_loadedAt != 0) {
        start.seconds = std::chrono::duration<double>(Clock::time_point(Clock::duration(g_loadedAt)) - begin).count();
        for (pid_t p : tree) {
            start.rssMiB += RollupKiB(p, "Rss:") / 1024;
            start.pssMiB += RollupKiB(p, "Pss:") / 1024;
        }
    }
    // The program first, then what is left of its web engine's processes.
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (pid_t p : tree)
        if (p != pid)
            ::kill(p, SIGKILL);
    for (pid_t p : tree)
        while (p != pid && ::kill(p, 0) == 0 && Clock::now() < deadline + std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return start;
}

Start ClientStart()
{
    return TimeStart(g_sandbox->Argv({}), g_sandbox->Environment());
}

Start PlainStart()
{
    std::vector<std::string> environment = g_sandbox->Environment();
    return TimeStart({g_self, "--plain", g_startUrl}, environment);
}

void BM_ProgramStart(benchmark::State& state)
{
    ClientStart();
    PlainStart();
    std::vector<double> ratios, clientRss, plainRss, clientPss, plainPss;
    bool clientFirst = true;
    for (auto _ : state) {
        Start client, plain;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == clientFirst)
                client = ClientStart();
            else
                plain = PlainStart();
        }
        clientFirst = !clientFirst;
        if (client.seconds < 0 || plain.seconds < 0) {
            state.SkipWithError("a start did not report its page's load");
            return;
        }
        state.SetIterationTime(client.seconds);
        ratios.push_back(client.seconds / plain.seconds);
        clientRss.push_back(client.rssMiB);
        plainRss.push_back(plain.rssMiB);
        clientPss.push_back(client.pssMiB);
        plainPss.push_back(plain.pssMiB);
    }
    state.counters["client/plain"] = Median(ratios);
    state.counters["lowest"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["highest"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["rssMiB_client"] = Median(clientRss);
    state.counters["rssMiB_plain"] = Median(plainRss);
    state.counters["pssMiB_client"] = Median(clientPss);
    state.counters["pssMiB_plain"] = Median(plainPss);
    state.counters["pssMiB_extra"] = Median(clientPss) - Median(plainPss);
}

BENCHMARK(BM_ProgramStart)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--plain") == 0)
        return RunPlain(argc, argv, QUrl(QString::fromUtf8(argv[2])));

    // As the run command starts the client: no GPU, no sandbox when running as root. Both sides
    // inherit it.
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    g_self = fs::canonical("/proc/self/exe").string();
    StandinServer standin;
    standin.Http().Get(kStartPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kStartPage, "text/html; charset=utf-8");
    });
    standin.Http().Get("/bench/loaded", [](const httplib::Request&, httplib::Response& response) {
        g_loadedAt = Clock::now().time_since_epoch().count();
        response.status = 204;
    });
    if (!standin.Start(0))
        return 1;
    const ClientSandbox sandbox(standin, kStartPath);
    g_sandbox = &sandbox;
    g_startUrl = sandbox.StartUrl();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
