// The real program, started as a subprocess with the card reader's simulator next to it: the start
// page opens the document window, whose page reaches window.external.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/client_process.h"
#include "standin/standin_server.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 90;

TEST(ProgramDocumentWindow, TheStartPageOpensTheWindowWhosePageReachesTheMethods)
{
    StandinServer standin(HV_PROGRAM_WWW);
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const char* binaryDir = std::getenv("HV_BINARY_DIR");
    fs::copy_file(fs::path(binaryDir ? binaryDir : ".") / "HvClinetV3.0" / "libsdtapi.so",
                  sandbox.Folder() / "libsdtapi.so");
    const fs::path card = sandbox.Folder() / "card";
    fs::create_directories(card);
    std::ofstream(card / "script.json") << R"({"ports":[1003],"record":")" << (card / "calls.txt").string()
                                        << R"(","texts":{"Name":"张三","Agency":"北京市公安局"}})";
    ::setenv("HV_SDTAPI_SIMULATOR_SCRIPT", (card / "script.json").c_str(), 1);

    ClientProcess client(sandbox, {}, "docwin");
    std::optional<std::string> report;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const StandinRequest& request : standin.Requests())
                if (request.path == "/docwin/report")
                    report = request.body;
            return report.has_value();
        },
        kSeconds * 1000))
        << client.Stderr();
    ::unsetenv("HV_SDTAPI_SIMULATOR_SCRIPT");

    // The start page sends it once the opening call came back, without waiting for an answer: it may
    // still be on its way when the window's report is in.
    EXPECT_TRUE(WaitUntil([&] { return standin.CountRequests("/docwin/returned") > 0; }, kSeconds * 1000));
    EXPECT_EQ(standin.CountRequests("/docwin/returned"), 1u);
    Json::Value answer;
    std::istringstream in(*report);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &answer, nullptr)) << *report;
    EXPECT_EQ(answer["code"], "VIRERO-PKM");
    const fs::path temp = answer["temp"].asString();
    EXPECT_EQ(temp.parent_path(), sandbox.CacheFolder()) << temp;
    EXPECT_EQ(temp.extension(), ".doc");
    EXPECT_TRUE(fs::exists(fs::path(temp).replace_extension(".tmp"))) << temp;
    EXPECT_TRUE(answer["word"].isNull());
    EXPECT_EQ(answer["mainFunction"], "undefined");
    Json::Value cardAnswer;
    std::istringstream cardIn(answer["card"].asString());
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), cardIn, &cardAnswer, nullptr)) << answer["card"];
    EXPECT_EQ(cardAnswer["sucess"], "1");
    EXPECT_EQ(cardAnswer["body"]["Agency"], "北京市公安局");

    EXPECT_TRUE(WaitForWindow(client.Pid(), "文档窗口", kSeconds));
    EXPECT_EQ(client.Stderr().find("HV_BOX"), std::string::npos) << client.Stderr();
}

} // namespace
