// The real program with the office suite, under a window manager: a page edits a document in the
// suite, and however the client then ends (a signal, a crash, the page's exit, the window closed by
// the user) no suite of the client's remains and no lock file was made; closing the window with
// unsaved changes first gets the suite's own question, and the save chosen there is uploaded.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "standin/standin_server.h"
#include "support/client_process.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 120;

// The page edits the served document as soon as it loads (with "?later" only when told to: edit()),
// reports that the call came back, then runs the commands the test hands it.
constexpr char kStartPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>suite</title></head><body><script>
function edit() {
    editRemoteWord(location.origin + '/suite/doc/plan.doc', location.origin + '/suite/upload');
    fetch('/suite/opened');
}
window.addEventListener('load', async () => {
    if (location.search !== '?later')
        edit();
    for (;;) {
        const command = await (await fetch('/suite/next')).text();
        if (command)
            eval(command);
        await new Promise(done => setTimeout(done, 200));
    }
});
</script></body></html>)";

constexpr char kDocument[] = "{\\rtf1\\ansi plan of the lesson\\par}";

// The running (not dead, not a zombie) suite processes whose profile lies in `cacheFolder`.
std::vector<pid_t> SuitesOf(const fs::path& cacheFolder)
{
    std::vector<pid_t> found;
    const std::string mark = (cacheFolder / "office-profile").string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(cmdline)), {});
        if (line.find("soffice.bin") == std::string::npos || line.find(mark) == std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string statLine;
        std::getline(stat, statLine);
        const size_t close = statLine.rfind(')');
        if (close == std::string::npos || close + 2 >= statLine.size() || statLine[close + 2] == 'Z')
            continue;
        found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<std::string> LockFiles(const fs::path& folder)
{
    std::vector<std::string> locks;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with(".~lock."))
            locks.push_back(it->path().filename().string());
    return locks;
}

// The visible windows of `pid` (xdotool, by _NET_WM_PID).
std::vector<std::string> WindowsOf(pid_t pid)
{
    std::istringstream ids(
        CommandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; ids >> id;)
        windows.push_back(id);
    return windows;
}

// The visible window whose title contains `text`, or "".
std::string WindowNamed(const std::string& text)
{
    std::istringstream ids(CommandOutput("xdotool search --onlyvisible --name '" + text + "' 2>/dev/null"));
    std::string id;
    ids >> id;
    return id;
}

// Whether a file whose name contains `name` is mapped into the process `pid`.
bool Maps(pid_t pid, const std::string& name)
{
    return ReadFile("/proc/" + std::to_string(pid) + "/maps").find(name) != std::string::npos;
}

// Closes the client's main window as its user does, through the window manager.
void CloseMainWindow(const ClientProcess& client)
{
    std::istringstream ids(CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(client.Pid()) +
                                         " --name '^KestrovaV6.4$' 2>/dev/null"));
    std::string id;
    ids >> id;
    std::system(("xdotool windowactivate --sync " + id + " key --clearmodifiers alt+F4").c_str());
}

class SuiteSite {
public:
    SuiteSite() : m_standin(HV_PROGRAM_WWW)
    {
        httplib::Server& http = m_standin.Http();
        http.Get("/suite/start.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kStartPage, "text/html; charset=utf-8");
        });
        http.Get("/suite/doc/plan.doc", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kDocument, "application/msword");
        });
        http.Get("/suite/next", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            response.set_content(std::exchange(m_command, {}), "text/plain");
        });
        http.Post("/suite/upload", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            std::string sent = request.body; // the files of a form are apart from the body
            for (const auto& [name, file] : request.files)
                sent += file.content;
            m_uploads.push_back(sent);
            response.set_content(R"({"success":"ok"})", "application/json");
        });
        m_started = m_standin.Start(0);
    }

    bool Started() const { return m_started; }
    StandinServer& Standin() { return m_standin; }
    void Command(const std::string& script)
    {
        std::lock_guard lock(m_mutex);
        m_command = script;
    }
    std::vector<std::string> Uploads()
    {
        std::lock_guard lock(m_mutex);
        return m_uploads;
    }
    // Whether the page's edit call has come back.
    bool Opened() const { return m_standin.CountRequests("/suite/opened") > 0; }
    // Whether the page has loaded and waits for commands.
    bool Waiting() const { return m_standin.CountRequests("/suite/next") > 0; }

private:
    StandinServer m_standin;
    std::mutex m_mutex;
    std::string m_command;
    std::vector<std::string> m_uploads;
    bool m_started = false;
};

// A client of its own, with the suite, whose page has the document open in the suite's window.
struct EditingClient {
    explicit EditingClient(const std::string& name, const std::string& startPath = "/suite/start.html")
        : sandbox(site.Standin(), startPath)
    {
        ::setenv("HV_TEST_OFFICE_SUITE", "1", 1);
        client.emplace(sandbox, std::vector<std::string>{}, name);
    }

    // The document's window in the suite; "" (with a failure) when it did not come.
    std::string DocumentWindow()
    {
        if (!WaitUntil([&] { return site.Opened(); }, kSeconds * 1000)) {
            ADD_FAILURE() << "the page's edit call did not return\n" << client->Stderr();
            return {};
        }
        std::string window;
        EXPECT_TRUE(WaitUntil([&] { return !(window = WindowNamed("pkm")).empty(); }, kSeconds * 1000));
        return window;
    }

    SuiteSite site;
    ClientSandbox sandbox;
    std::optional<ClientProcess> client;
};

} // namespace

TEST(ProgramSuiteExit, NoSuiteOfTheClientRemainsWhicheverWayItEnds)
{
    const std::vector<std::pair<const char*, std::function<void(EditingClient&)>>> exits = {
        {"SIGTERM", [](EditingClient& run) { ::kill(run.client->Pid(), SIGTERM); }},
        {"a crash", [](EditingClient& run) { ::kill(run.client->Pid(), SIGSEGV); }},
        {"the page's exitApplication", [](EditingClient& run) { run.site.Command("exitApplication()"); }},
        {"the main window closed", [](EditingClient& run) { CloseMainWindow(*run.client); }},
    };
    for (const auto& [name, exit] : exits) {
        SCOPED_TRACE(name);
        EditingClient run("exit");
        ASSERT_TRUE(run.site.Started());
        ASSERT_FALSE(run.DocumentWindow().empty());
        const std::vector<pid_t> suites = SuitesOf(run.sandbox.CacheFolder());
        ASSERT_EQ(suites.size(), 1u);
        // The suite keeps no lock file beside the client's documents.
        EXPECT_EQ(LockFiles(run.sandbox.CacheFolder()), std::vector<std::string>{});

        exit(run);
        EXPECT_TRUE(WaitUntil([&] { return !run.client->Running(); }, kSeconds * 1000)) << run.client->Stderr();
        EXPECT_TRUE(WaitUntil([&] { return SuitesOf(run.sandbox.CacheFolder()).empty(); }, kSeconds * 1000))
            << "the suite outlived the client";
        EXPECT_EQ(LockFiles(run.sandbox.CacheFolder()), std::vector<std::string>{});
        for (const pid_t suite : SuitesOf(run.sandbox.CacheFolder()))
            ::kill(suite, SIGKILL);
    }
}

TEST(ProgramSuiteExit, ClosingTheWindowAsksAboutUnsavedChangesAndUploadsTheSaveFirst)
{
    EditingClient run("close");
    ASSERT_TRUE(run.site.Started());
    const std::string document = run.DocumentWindow();
    ASSERT_FALSE(document.empty());
    const std::vector<pid_t> suites = SuitesOf(run.sandbox.CacheFolder());
    ASSERT_EQ(suites.size(), 1u);
    std::system(
        ("xdotool windowactivate --sync " + document + " key --clearmodifiers ctrl+End type 'edited before closing'")
            .c_str());

    const size_t suiteWindows = WindowsOf(suites[0]).size();
    CloseMainWindow(*run.client);
    // The suite asks about the document; its first answer, Save, is the default one.
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(suites[0]).size() > suiteWindows; }, kSeconds * 1000))
        << "the suite did not ask about the unsaved document";
    EXPECT_TRUE(run.client->Running()) << "the client ended before the question was answered";
    std::system("xdotool key --clearmodifiers Return");

    ASSERT_TRUE(WaitUntil([&] { return !run.site.Uploads().empty(); }, kSeconds * 1000)) << run.client->Stderr();
    EXPECT_NE(run.site.Uploads()[0].find("edited before closing"), std::string::npos) << run.site.Uploads()[0];
    EXPECT_EQ(run.client->WaitForExit(kSeconds), 0) << run.client->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return SuitesOf(run.sandbox.CacheFolder()).empty(); }, kSeconds * 1000));
    EXPECT_EQ(run.site.Uploads().size(), 1u);
    // The documents went once the suite had let go of them.
    for (const auto& entry : fs::directory_iterator(run.sandbox.CacheFolder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("pkm")) << entry.path();
}

// The suite's libraries come with the first Office call, not with the program's start; the suite
// then serves the page as before.
TEST(ProgramSuiteExit, TheSuitesLibrariesAreLoadedByTheFirstOfficeCall)
{
    EditingClient run("later", "/suite/start.html?later");
    ASSERT_TRUE(run.site.Started());
    ASSERT_TRUE(WaitUntil([&] { return run.site.Waiting(); }, kSeconds * 1000)) << run.client->Stderr();
    EXPECT_FALSE(Maps(run.client->Pid(), "HvOfficeSuite.so"));
    EXPECT_FALSE(Maps(run.client->Pid(), "libuno_cppu"));

    run.site.Command("edit()");
    ASSERT_FALSE(run.DocumentWindow().empty());
    EXPECT_TRUE(Maps(run.client->Pid(), "HvOfficeSuite.so"));
    EXPECT_TRUE(Maps(run.client->Pid(), "libuno_cppu"));
    ASSERT_EQ(SuitesOf(run.sandbox.CacheFolder()).size(), 1u);

    run.site.Command("exitApplication()");
    EXPECT_TRUE(WaitUntil([&] { return !run.client->Running(); }, kSeconds * 1000)) << run.client->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return SuitesOf(run.sandbox.CacheFolder()).empty(); }, kSeconds * 1000));
}
