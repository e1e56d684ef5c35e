// The real program against a stand-in on the port of the start URL setting.
#include <gtest/gtest.h>

#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "support/client_process.h"
#include "browser/hv_ui_package_urls.h"
#include "standin/standin_server.h"
#include "support/ui_package_writer.h"

namespace {

constexpr int kSeconds = 90;

// Other tests may start clients that load the same start page meanwhile; only the program here has
// probe.js in its UI package, and that script reports with this run's token.
TEST(ProgramStart, ShowsTheStartUrlOfItsSettingsWithTheUiPackageNextToIt)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    const std::string token = std::to_string(::getpid());
    const QUrl probe = startUrl.resolved(QUrl(QStringLiteral("probe.js")));
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(probe), ".js", "", "new Image().src = 'loaded?token=" + token + "';"}});

    ClientProcess client(sandbox, {}, "client");
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (const StandinRequest& request : standin.Requests()) {
                if (request.path == "/kestrova/loaded" && request.query == "token=" + token)
                    return true;
            }
            return false;
        },
        kSeconds * 1000))
        << client.Stderr();
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(client.Stderr().find("HV_BOX"), std::string::npos) << client.Stderr();
}

// The X11 windows of `pid` that are shown.
std::vector<std::string> ShownWindows(pid_t pid)
{
    const std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    std::vector<std::string> windows;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, out))
            windows.emplace_back(line, std::strcspn(line, "\n"));
        ::pclose(out);
    }
    return windows;
}

bool HasIcon(const std::string& window)
{
    const std::string command =
        "xprop -id " + window + " _NET_WM_ICON 2>/dev/null | grep -q '_NET_WM_ICON(CARDINAL) ='";
    return std::system(command.c_str()) == 0;
}

// A page opens a window of its own (a target it does not show itself): the popup window carries the
// program's icon like the main window.
TEST(ProgramStart, APopupWindowShowsTheProgramsIcon)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "",
                            "window.open('about:blank', 'side', 'width=300,height=200');"}});

    ClientProcess client(sandbox, {}, "client");
    std::vector<std::string> windows;
    EXPECT_TRUE(WaitUntil(
        [&] {
            windows = ShownWindows(client.Pid());
            return windows.size() >= 2;
        },
        kSeconds * 1000))
        << client.Stderr();
    for (const std::string& window : windows)
        EXPECT_TRUE(WaitUntil([&] { return HasIcon(window); }, kSeconds * 1000)) << "window " << window;
}

} // namespace
