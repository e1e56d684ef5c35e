// The real program: what a page reads as the command line, and a second client started by a page.
#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "browser/ui_package_writer.h"
#include "support/client_process.h"
#include "browser/hv_ui_package_urls.h"
#include "standin/standin_server.h"

namespace {

constexpr int kSeconds = 90;

// Processes whose command line holds `text`.
std::vector<pid_t> ProcessesWith(const std::string& text)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (line.find(text) != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

bool Reported(const StandinServer& standin, const std::string& query)
{
    for (const StandinRequest& request : standin.Requests())
        if (request.path == "/bridge/report" && request.query == query)
            return true;
    return false;
}

// Only the program here has probe.js in its UI package: its start page reports the command line it
// reads; a client started without arguments then opens a second instance on a relative URL, and the
// second one ends itself once it has reported.
TEST(ProgramBridge, APageReadsTheCommandLineAndStartsASecondClientOnTheResolvedUrl)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    const std::string token = "bridge" + std::to_string(::getpid());
    const std::string probe = R"((function () {
        const args = getCommandLineArguments();
        const report = new XMLHttpRequest();
        report.open('GET', '/bridge/report?token=)" + token + R"(&args=' + encodeURIComponent(args), false);
        try { report.send(); } catch (e) {}
        if (args === '')
            openBrowserInstance('../bridge/second page.html?token=)" + token + R"(');
        else
            exitApplication();
    })();)";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl("probe.js"))), ".js", "", probe}});

    ClientProcess first(sandbox, {}, "first");
    const std::string secondArguments = "/NewInstance:http://127.0.0.1:" + std::to_string(startUrl.port(80)) +
                                        "/bridge/second%20page.html?token=" + token;
    EXPECT_TRUE(WaitUntil(kSeconds, [&] { return Reported(standin, "args=&token=" + token); })) << first.Stderr();
    EXPECT_TRUE(WaitUntil(kSeconds, [&] { return Reported(standin, "args=" + secondArguments + "&token=" + token); }))
        << first.Stderr();

    // The second client ends itself through exitApplication; should it not, it goes here.
    const bool secondEnded = WaitUntil(kSeconds, [&] { return ProcessesWith(secondArguments).empty(); });
    for (pid_t pid : ProcessesWith(secondArguments))
        ::kill(pid, SIGKILL);
    EXPECT_TRUE(secondEnded);
    EXPECT_TRUE(first.Running()) << first.Stderr();
    EXPECT_EQ(first.Stderr().find("HV_BOX"), std::string::npos) << first.Stderr();
}

} // namespace
