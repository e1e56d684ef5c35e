// The real program against a stand-in on the port of the start URL setting.
#include <gtest/gtest.h>

#include <QUrl>

#include <fstream>
#include <unistd.h>

#include "support/client_process.h"
#include "browser/hv_ui_package_urls.h"
#include "standin/standin_server.h"
#include "ui_package_writer.h"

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
    const QUrl probe = startUrl.resolved(QUrl("probe.js"));
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(probe), ".js", "", "new Image().src = 'loaded?token=" + token + "';"}});

    ClientProcess client(sandbox, {}, "client");
    EXPECT_TRUE(WaitUntil(kSeconds, [&] {
        for (const StandinRequest& request : standin.Requests()) {
            if (request.path == "/kestrova/loaded" && request.query == "token=" + token)
                return true;
        }
        return false;
    })) << client.Stderr();
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(client.Stderr().find("HV_BOX"), std::string::npos) << client.Stderr();
}

} // namespace
