// Opening a 50-page document in the office suite, until its window is on the screen: through the
// client's suite process and document layer (HvOfficeProcess + HvUnoDocument) beside the suite
// opening the same file by itself ("soffice --view"), cold (no suite running, a new profile with the
// client's settings) and warm (the suite already running), in one run. Plus the round trip of one
// automation call through the Word server beside the UNO calls it makes, made directly.
// Run under a display with a window list: xvfb-run -a build/bench/bench_office_open
// ("ratio" compares rates, ours / reference: for the opens the reference is the suite alone, and
// above 0.83 means within 1.2 x of it; for the call it is the direct UNO calls).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <QProcess>
#include <QTemporaryDir>

#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "office/hv_word_automation.h"
#include "office/uno/hv_office_process.h"
#include "office/uno/hv_uno_document.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "platform/automation/dispatch_driver.h"
#include "platform/desktop_windows.h"
#include "ratio_reporter.h"

extern char** environ;

using namespace css;

namespace {

QTemporaryDir g_folder;
std::string g_document;   // the 50-page document
std::string g_windowName; // a part of its window title
int g_profiles = 0;

std::string FreshProfile()
{
    return g_folder.filePath(QStringLiteral("profile%1").arg(++g_profiles)).toStdString();
}

HvOfficeStartOptions Options(const std::string& profile, const std::string& pipe)
{
    HvOfficeStartOptions options;
    options.program = HvFindOfficeProgram();
    options.profileFolder = profile;
    options.pipeName = pipe;
    return options;
}

// Whether a shown window's title contains the document's name (the same test for both sides).
bool WindowShown()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QString::fromStdString(g_windowName)});
    search.waitForFinished(5000);
    return search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
}

bool WaitForWindow(bool shown)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WindowShown() != shown) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// "soffice --view <file>" as a user starts it (launcher included), in a process group of its own.
pid_t SpawnView(const std::string& profile)
{
    std::vector<std::string> args = {
        "soffice", "-env:UserInstallation=file://" + profile, "--nologo", "--norestore", "--view", g_document};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    posix_spawnp(&pid, "soffice", nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

void EndProcessGroup(pid_t pid)
{
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void CloseAll(HvOfficeProcess& suite)
{
    std::string error;
    const auto desktop = suite.Desktop(error);
    const auto components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        uno::Reference<util::XCloseable> closeable(components->nextElement(), uno::UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
    }
    WaitForWindow(false);
}

// Seconds from the call to the document's window on the screen, through the client's layer (the
// suite started first when it is not running); the document is closed again afterwards.
bool TimeClientOpen(benchmark::State& state, HvOfficeProcess& suite)
{
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto document = HvUnoDocument::Open(suite.Desktop(error), g_document, {true, false}, error);
    if (!document || !WaitForWindow(true)) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    state.SetIterationTime(Seconds(start));
    document->Close(error);
    WaitForWindow(false);
    return true;
}

void BM_ClientOpenCold(benchmark::State& state)
{
    for (auto _ : state) {
        HvOfficeProcess suite(Options(FreshProfile(), "hvbench_cold_" + std::to_string(g_profiles)));
        if (!TimeClientOpen(state, suite))
            break;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SuiteAloneCold(benchmark::State& state)
{
    for (auto _ : state) {
        // The same settings as the client's profile, so that only the way of opening differs.
        const std::string profile = FreshProfile();
        std::string error;
        HvWriteOfficeProfile(profile, error);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = SpawnView(profile);
        const bool shown = WaitForWindow(true);
        state.SetIterationTime(Seconds(start));
        EndProcessGroup(pid);
        WaitForWindow(false);
        if (!shown) {
            state.SkipWithError("no window");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ClientOpenWarm(benchmark::State& state)
{
    HvOfficeProcess suite(Options(FreshProfile(), "hvbench_warm_client"));
    std::string error;
    suite.Desktop(error);
    for (auto _ : state) {
        if (!TimeClientOpen(state, suite))
            break;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SuiteAloneWarm(benchmark::State& state)
{
    // The running suite is the client's kind (same settings); "--view" hands the file to it.
    const std::string profile = FreshProfile();
    HvOfficeProcess suite(Options(profile, "hvbench_warm_alone"));
    std::string error;
    suite.Desktop(error);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t launcher = SpawnView(profile);
        const bool shown = WaitForWindow(true);
        state.SetIterationTime(Seconds(start));
        waitpid(launcher, nullptr, 0);
        CloseAll(suite);
        if (!shown) {
            state.SkipWithError("no window");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// One automation call into the suite and back: Word's Bookmarks.Exists on a served document, through
// the adapter (dispatch, argument checks, the server's objects), beside the UNO calls it makes (the
// bookmarks' container, then hasByName) made directly; both on one suite and document, after the
// suite has settled.
struct BookmarkCall {
    std::unique_ptr<HvOfficeProcess> suite;
    DesktopWindowBoard windows;
    ComPtr<HvUnoWordServer> server;
    std::shared_ptr<HvUnoServedDocument> document;
    DispatchDriver bookmarks;
    BookmarkCall()
    {
        HvOfficeStartOptions options = Options(FreshProfile(), "hvbench_call");
        options.headless = true;
        suite = std::make_unique<HvOfficeProcess>(options);
        server = MakeCom<HvUnoWordServer>(*suite, windows);
        document = server->Open(g_document, true);
        bookmarks = DispatchDriver(server->DocumentObject(document)).GetObject(Word::Document::Bookmarks);
        std::this_thread::sleep_for(std::chrono::seconds(2)); // the suite lays the pages out meanwhile
        for (int i = 0; i < 200; ++i)
            Exists();
    }
    bool Exists() const { return bookmarks.Call(Word::Bookmarks::Exists, {Variant::Bstr(u"hv_bench")}).toBool(); }
};

BookmarkCall& SharedBookmarkCall()
{
    static BookmarkCall call;
    return call;
}

void BM_AdapterBookmarkCall(benchmark::State& state)
{
    const BookmarkCall& call = SharedBookmarkCall();
    for (auto _ : state)
        benchmark::DoNotOptimize(call.Exists());
    state.SetItemsProcessed(state.iterations());
}

void BM_DirectBookmarkCall(benchmark::State& state)
{
    const uno::Reference<frame::XModel>& model = SharedBookmarkCall().document->Uno().Model();
    const rtl::OUString name = HvToOUString("hv_bench");
    for (auto _ : state) {
        const uno::Reference<text::XBookmarksSupplier> supplier(model, uno::UNO_QUERY_THROW);
        benchmark::DoNotOptimize(supplier->getBookmarks()->hasByName(name));
    }
    state.SetItemsProcessed(state.iterations());
}

// Text lines enough for 50 pages of the default page style, converted to .doc by the suite.
bool MakeDocument()
{
    const std::string text = g_folder.filePath(QStringLiteral("pages.txt")).toStdString();
    {
        std::ofstream out(text);
        for (int line = 1; line <= 50 * 48; ++line)
            out << "Line " << line << " of the benchmark document, long enough to be a line of text.\n";
    }
    HvOfficeStartOptions options = Options(FreshProfile(), "hvbench_make");
    options.headless = true;
    HvOfficeProcess suite(options);
    std::string error;
    auto document = HvUnoDocument::Open(suite.Desktop(error), text, {true, true}, error);
    g_document = g_folder.filePath(QStringLiteral("pkmBENCH.doc")).toStdString();
    g_windowName = "pkmBENCH";
    const bool ok = document && document->StoreCopy(g_document, error, "MS Word 97") && document->Close(error);
    if (!ok)
        std::fprintf(stderr, "cannot make the document: %s\n", error.c_str());
    return ok;
}

} // namespace

BENCHMARK(BM_ClientOpenCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteAloneCold)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientOpenWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuiteAloneWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdapterBookmarkCall)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectBookmarkCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!g_folder.isValid() || !MakeDocument())
        return 1;
    RatioReporter reporter(
        {{"open cold", "BM_ClientOpenCold/iterations:5/manual_time", "BM_SuiteAloneCold/iterations:5/manual_time"},
         {"open warm", "BM_ClientOpenWarm/iterations:5/manual_time", "BM_SuiteAloneWarm/iterations:5/manual_time"},
         {"bookmark call", "BM_AdapterBookmarkCall/real_time", "BM_DirectBookmarkCall/real_time"}},
        "items_per_second", "reference");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
