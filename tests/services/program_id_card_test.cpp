// The real program, started as a subprocess with the card reader's simulator next to it: a trusted
// page reads a card through callNativeService, and the exit command ends the client in order.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/client_process.h"
#include "common/hv_base64.h"
#include "standin/standin_server.h"

namespace fs = std::filesystem;

namespace {

// Generous: a start under a loaded test machine can be slow; nothing here measures time.
constexpr int kSeconds = 90;

class ProgramIdCardTest : public testing::Test {
protected:
    ProgramIdCardTest() : m_standin(HV_PROGRAM_WWW) {}

    void SetUp() override
    {
        // The server must run before the sandbox is built from it.
        ASSERT_TRUE(m_standin.Start(0));
        m_sandbox.emplace(m_standin);
        const char* binaryDir = std::getenv("HV_BINARY_DIR");
        // Copies the library from HV_BINARY_DIR, or from the current directory when it is unset,
        // into the sandbox next to the program.
        fs::copy_file(fs::path(binaryDir ? binaryDir : ".") / "HvClinetV3.0" / "libsdtapi.so",
                      m_sandbox->Folder() / "libsdtapi.so");
        // Set before any client starts, so the subprocess inherits the script path. The last
        // argument overwrites any earlier value.
        fs::create_directories(Card());
        ::setenv("HV_SDTAPI_SIMULATOR_SCRIPT", (Card() / "script.json").c_str(), 1);
    }
    // Keeps the variable from leaking into later tests in the same process.
    void TearDown() override { ::unsetenv("HV_SDTAPI_SIMULATOR_SCRIPT"); }

    // The simulator's files, outside the program's folder.
    fs::path Card() const { return m_sandbox->Folder() / "card"; }

    // Returns one entry per line the simulator recorded, or an empty list if it wrote no file.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        std::ifstream in(Card() / "calls.txt");
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    std::optional<std::string> Report() const
    {
        // Returns the body of the first report request, or nullopt until one has arrived.
        for (const StandinRequest& request : m_standin.Requests())
            if (request.path == "/idcard/report")
                return request.body;
        return std::nullopt;
    }

    StandinServer m_standin;
    // Optional because it can only be built once the server runs. Declared after m_standin, so it
    // is destroyed first.
    std::optional<ClientSandbox> m_sandbox;
};

QImage Decoded(const Json::Value& base64)
{
    std::string bytes;
    Base64Decode(base64.asString(), bytes);
    // Returns a null image of invalid size when the bytes are not a JPEG, so the size checks fail.
    return QImage::fromData(QByteArray::fromStdString(bytes), "JPEG");
}

TEST_F(ProgramIdCardTest, TrustedPageReadsTheHolderWithDecodablePictures)
{
    // Each picture has its own size, so each answer field can be matched to one file.
    const std::vector<std::pair<std::string, QSize>> pictures{
        {"photo.jpg", QSize(102, 126)}, {"1.jpg", QSize(428, 270)}, {"2.jpg", QSize(428, 271)}};
    Json::Value script;
    for (const auto& [name, size] : pictures) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QString::fromStdString((Card() / name).string()), "JPEG"));
        script["pictures"][name] = name;
    }
    script["record"] = (Card() / "calls.txt").string();
    script["samId"] = "05.01-20201231-0012345678";
    script["texts"]["Name"] = "张三";
    script["texts"]["Gender"] = "男";
    script["texts"]["Code"] = "11010119900101123X";
    // The script must exist before the client starts, since the simulator reads it through the
    // environment.
    std::ofstream(Card() / "script.json") << Json::writeString(Json::StreamWriterBuilder(), script);

    ClientProcess client(*m_sandbox, {"op=read"}, "read");
    std::optional<std::string> report;
    // Polls for up to 90 s and prints the client's stderr if no report came.
    ASSERT_TRUE(WaitUntil([&] { return (report = Report()).has_value(); }, kSeconds * 1000)) << client.Stderr();

    ASSERT_EQ(report->back(), '\n');
    Json::Value answer;
    std::istringstream in(*report);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &answer, nullptr)) << *report;
    EXPECT_EQ(answer["sucess"], "1");
    EXPECT_EQ(answer["msg"], "");
    EXPECT_EQ(answer["Samid"], "05.01-20201231-0012345678");
    EXPECT_EQ(answer["body"]["Name"], "张三");
    EXPECT_EQ(answer["body"]["Gender"], "男");
    EXPECT_EQ(answer["body"]["Code"], "11010119900101123X");
    EXPECT_EQ(Decoded(answer["photo"]).size(), QSize(102, 126));
    EXPECT_EQ(Decoded(answer["front"]).size(), QSize(428, 270));
    EXPECT_EQ(Decoded(answer["behind"]).size(), QSize(428, 271));

    // The library wrote into a private folder that is gone, never into the program's folder.
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "InitComm 1002");
    const std::string photoRead = "ReadBaseInfosPhoto 0 ";
    // rfind(prefix, 0) == 0 tests for a prefix. The text after "ReadBaseInfosPhoto 0 " is the
    // folder the library was told to write into.
    ASSERT_EQ(calls[3].rfind(photoRead, 0), 0u) << calls[3];
    const fs::path pictureFolder = calls[3].substr(photoRead.size());
    EXPECT_EQ(pictureFolder.filename().string().rfind("hv_idcard_", 0), 0u) << pictureFolder;
    // The private folder was removed after the read.
    EXPECT_FALSE(fs::exists(pictureFolder));
    for (const auto& [name, size] : pictures)
        EXPECT_FALSE(fs::exists(m_sandbox->Folder() / name)) << name;
}

TEST_F(ProgramIdCardTest, ExitCommandEndsTheClientWithZeroAndRemovesTheTemporaryDocuments)
{
    fs::create_directories(m_sandbox->CacheFolder());
    // Three PKM-named files and one other file, to show that removal is selective.
    for (const char* name : {"PKM1A.tmp", "PKM1A.doc", "PKM2B.xlsx", "notes.txt"})
        std::ofstream(m_sandbox->CacheFolder() / name) << "x";

    ClientProcess client(*m_sandbox, {"op=exit"}, "exit");

    // WaitForExit gives the exit code, which must be 0.
    EXPECT_EQ(client.WaitForExit(kSeconds), 0) << client.Stderr();
    for (const char* name : {"PKM1A.tmp", "PKM1A.doc", "PKM2B.xlsx"})
        EXPECT_FALSE(fs::exists(m_sandbox->CacheFolder() / name)) << name;
    // notes.txt survives, so not every cache file is removed.
    EXPECT_TRUE(fs::exists(m_sandbox->CacheFolder() / "notes.txt"));
}

} // namespace
