// The real program printing from its start page to a cups-pdf queue of the test's own: a layout
// nested too deeply for the layout reader is refused with the format message, and the client goes
// on answering the page's next call.
#include <gtest/gtest.h>

#include <QUrl>

#include <fstream>
#include <unistd.h>

#include "browser/hv_ui_package_urls.h"
#include "support/ui_package_writer.h"
#include "support/cups_test_queue.h"
#include "standin/standin_server.h"
#include "support/client_process.h"

namespace {

constexpr int kSeconds = 90;

bool Reported(const StandinServer& standin, const std::string& query)
{
    for (const StandinRequest& request : standin.Requests())
        if (request.path == "/print/report" && request.query == query)
            return true;
    return false;
}

TEST(ProgramPrint, ALayoutNestedTooDeeplyIsRefusedAndTheClientAnswersTheNextCall)
{
    CupsTestQueue queue; // the client's default printer through LPDEST
    ASSERT_TRUE(queue.Ready());
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    const std::string token = "deep" + std::to_string(::getpid());
    const std::string probe = R"((function () {
        function report(query) {
            const request = new XMLHttpRequest();
            request.open('GET', '/print/report?token=)" +
                              token + R"(&' + query, false);
            try { request.send(); } catch (e) {}
        }
        printTemplate('['.repeat(1001) + ']'.repeat(1001));
        report('md5=' + getMd5FromString('a'));
    })();)";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});

    ClientProcess client(sandbox, {}, "deep");
    EXPECT_TRUE(WaitUntil([&] { return Reported(standin, "md5=0cc175b9c0f1b6a831c399e269772661&token=" + token); },
                          kSeconds * 1000))
        << client.Stderr();
    EXPECT_TRUE(client.Running()) << client.Stderr();
    EXPECT_NE(client.Stderr().find("HV_BOX caption=系统提示 text=无效的数据格式！"), std::string::npos)
        << client.Stderr();
    EXPECT_TRUE(queue.Jobs().empty());
}

} // namespace
