// The stand-in's start page in the real program (the test build, its boxes answered on standard
// error), started on "?run=all": the page presses every button of its tour in turn. The test answers
// what the program shows as windows of its own, as a user would: the save dialogs of the downloads
// and the file dialogs of the uploads (a path typed in), the face-capture library's box on a machine
// without a camera; then it checks the line each step left on the stand-in. The card reader is the
// simulator with the demo card, the default printer a cups-pdf queue of the test's own.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QCryptographicHash>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "../print/cups_test_queue.h"
#include "standin/routes.h"
#include "standin/standin_samples.h"
#include "standin/standin_server.h"
#include "support/client_process.h"

namespace fs = std::filesystem;

namespace {

// Generous: the tour's downloads and uploads take their time, and so does a loaded test machine (and
// the office suite making the samples on the machine's first run); nothing here measures time.
constexpr int kSeconds = 600;

std::string Shell(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        ::pclose(pipe);
    }
    return output;
}

// The visible windows of `pid` whose whole title matches `title` (a regular expression).
std::vector<std::string> Windows(pid_t pid, const std::string& title)
{
    std::istringstream ids(Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^(" +
                                 title + ")$' 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; std::getline(ids, id);)
        if (!id.empty())
            windows.push_back(id);
    return windows;
}

// Gives `window` the keyboard and types `text` into it, replacing what its field holds, then `keys`.
// Separate commands: xdotool's "type" takes every argument after it as text.
void TypeInto(const std::string& window, const std::string& text, const std::string& keys)
{
    const std::string focus = "xdotool windowraise " + window + " windowfocus --sync " + window;
    if (!text.empty())
        std::system((focus + " key ctrl+a && xdotool type --delay 2 '" + text + "' >/dev/null 2>&1").c_str());
    std::system((focus + " key " + keys + " >/dev/null 2>&1").c_str());
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Whether `text` (UTF-8) matches `pattern` from its start.
bool Matches(const std::string& text, const char* pattern)
{
    return std::regex_search(text, std::regex(pattern), std::regex_constants::match_continuous);
}

std::string Md5(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

Json::Value Get(const StandinServer& standin, const std::string& path)
{
    httplib::Client client("127.0.0.1", standin.Port());
    Json::Value value;
    if (const auto reply = client.Get(path)) {
        std::istringstream in(reply->body);
        Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
    }
    return value;
}

class TourProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_queue.Ready()) << "no cups-pdf queue: the scheduler does not run";
        ASSERT_TRUE(m_standin.Start(0));
        m_sandbox.emplace(m_standin, "/kestrova/navigation_top.html?run=all");
        const char* binaryDir = std::getenv("HV_BINARY_DIR");
        const char* sourceDir = std::getenv("HV_SOURCE_DIR");
        ASSERT_TRUE(binaryDir && sourceDir);
        for (const char* library : {"libsdtapi.so", "VkFaceCapture.so"})
            fs::copy_file(fs::path(binaryDir) / "HvClinetV3.0" / library, m_sandbox->Folder() / library);
        ::setenv("HV_SDTAPI_SIMULATOR_SCRIPT",
                 (fs::path(sourceDir) / "tools" / "sdtapi_simulator" / "demo" / "card.json").c_str(), 1);
        // The stand-in's samples, made now if this machine has none yet (the run command makes them
        // as the stand-in starts); the uploads choose a small file of the test's own and the clip.
        StandinSamples samples;
        for (const char* name : {"sample.doc", "sample.xls", "sample.ppt", "sample.mp4"})
            ASSERT_FALSE(samples.Get(name).empty()) << name;
        m_clip = samples.Get("sample.mp4");
        std::ofstream(m_sandbox->Folder() / "notes.txt") << std::string(5000, 'n');
    }
    void TearDown() override { ::unsetenv("HV_SDTAPI_SIMULATOR_SCRIPT"); }

    CupsTestQueue m_queue;
    StandinServer m_standin;
    std::optional<ClientSandbox> m_sandbox;
    fs::path m_clip;
};

TEST_F(TourProgramTest, EveryStepOfTheStartPagesTourShowsItsResult)
{
    ClientProcess client(*m_sandbox, {}, "tour");
    const fs::path saved[] = {m_sandbox->Folder() / "download.bin", m_sandbox->Folder() / "popup-download.bin"};
    const fs::path chosen[] = {m_sandbox->Folder() / "notes.txt", m_clip};
    std::size_t saves = 0, choices = 0;
    bool faceBoxSeen = false;
    // What each answered window was given and when: one still shown a while later is answered again
    // the same way (the keys may have gone elsewhere), a new one takes the next answer.
    std::map<std::string, std::pair<std::string, std::chrono::steady_clock::time_point>> answers;
    const auto answer = [&](const std::string& window, const std::function<std::string()>& next, const char* keys) {
        const auto now = std::chrono::steady_clock::now();
        auto found = answers.find(window);
        if (found == answers.end())
            found = answers.emplace(window, std::make_pair(next(), now - std::chrono::hours(1))).first;
        if (now - found->second.second > std::chrono::seconds(5)) {
            found->second.second = now;
            TypeInto(window, found->second.first, keys);
        }
    };
    Json::Value lines;
    // The reload is the tour's last step: its line comes from the page loaded anew.
    const bool done = WaitUntil(
        [&] {
            for (const std::string& window : Windows(client.Pid(), "dddd"))
                answer(
                    window, [&] { return saved[std::min(saves++, std::size(saved) - 1)].string(); }, "Return");
            for (const std::string& window : Windows(client.Pid(), "Open|打开"))
                answer(
                    window, [&] { return chosen[std::min(choices++, std::size(chosen) - 1)].string(); }, "Return");
            for (const std::string& window : Windows(client.Pid(), "提示")) {
                faceBoxSeen = true;
                answer(
                    window, [] { return std::string(); }, "Return");
            }
            lines = Get(m_standin, "/tour/results");
            return lines.isMember("reload") && lines.isMember("docwin-page");
        },
        kSeconds * 1000);
    const std::string stderrText = client.Stderr();
    ASSERT_TRUE(done) << Json::writeString(Json::StreamWriterBuilder(), lines) << stderrText;
    const auto line = [&](const char* step) { return lines[step].asString(); };
    const std::string origin = m_standin.Origin();

    // Request, store and digest.
    EXPECT_EQ(line("md5"), "getMd5FromString(\"Kestrova 你好\") → \"" + Md5("Kestrova 你好") + "\"");
    EXPECT_TRUE(Matches(line("store"), R"(^setStorageValue → "ok" · getStorageValue → "你好 Kestrova \d{4}-)"))
        << line("store");
    // The client sends the cookie's path with it.
    EXPECT_EQ(line("ajax").rfind(
                  std::string("nativeAjax → error 0 · Cookie: ") + kStandinSessionName + "=" + kStandinSessionId, 0),
              0u)
        << line("ajax");

    // The demo card, its holder's fields and photo.
    EXPECT_EQ(line("card"), "sucess 1 · 张三 · 男 · 汉 · 19900101 · 11010119900101123X · 北京市东城区景山前街4号 · "
                            "北京市公安局东城分局 · 20200101-20300101 · photo 102x126");

    // No camera here: the library says so in its box, and the page gets empty text.
    EXPECT_TRUE(faceBoxSeen);
    EXPECT_EQ(line("face"), "captureFaceFromCamera → \"\" · 没有人脸 no face");

    // The document window's page reached window.external.
    EXPECT_EQ(line("docwin"), "openUrlWithIE → undefined · 窗口已开 window opened");
    EXPECT_TRUE(Matches(line("docwin-page"), R"(^window.external → code VIRERO-PKM · temp file /.*\.doc$)"))
        << line("docwin-page");

    // A popup of a web address is shown by the page; one that only downloads is closed by the client.
    EXPECT_EQ(line("popup"), "app.onWindowPopup(" + origin + "/kestrova/tour/popup.html, TVN_tour)");
    EXPECT_EQ(line("download"), "app.closeWindowPopupByUrl(" + origin +
                                    "/browser/download/slow.bin?size=33554432) · 下载开始 download began");
    EXPECT_EQ(line("download-popup"), "window.open(blob:) → 已保存, 弹窗已关 saved, popup closed");
    const std::string popupText = "Kestrova 下载弹窗 · download-only popup\n";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return fs::exists(saved[0]) && fs::file_size(saved[0]) == 33554432u && fs::exists(saved[1]) &&
                   fs::file_size(saved[1]) == popupText.size();
        },
        kSeconds * 1000))
        << client.Stderr();
    std::ifstream popupFile(saved[1]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(popupFile), {}), popupText);
    EXPECT_EQ(Count(client.Stderr(), "HV_BOX caption=系统提示 text=下载成功！"), 2u) << client.Stderr();

    // Uploads: the reply on the page, and what the stand-in kept. A large upload carries no cookie
    // (only its keep-alive requests do, every five minutes).
    EXPECT_EQ(line("upload"), "uploadLargeFile → success · notes.txt 5000 B");
    EXPECT_EQ(line("upload-mp4"),
              "uploadLargeFile → success · sample.mp4 " + std::to_string(fs::file_size(m_clip)) + " B");
    const Json::Value uploads = Get(m_standin, "/tour/uploads");
    ASSERT_EQ(uploads.size(), 2u) << uploads;
    for (const Json::Value& upload : uploads)
        EXPECT_EQ(upload["cookie"], "") << upload;

    // Printing: the two layouts reached the default printer, the calls came back.
    EXPECT_EQ(line("print-layout"), "printTemplate → undefined · 已送打印机 sent, 2 pages");
    EXPECT_EQ(line("print-envelope"), "printEms → undefined · 已送打印机 sent");
    const std::vector<CupsJob> jobs = m_queue.Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].name, "Kestrova 成绩单");

    // The test build has no office suite: each document function tells the user so and returns.
    for (const char* step : {"office-doc", "office-xls", "office-ppt", "office-view", "office-print"})
        EXPECT_NE(line(step).find("→ undefined"), std::string::npos) << step << ": " << line(step);
    EXPECT_NE(stderrText.find("打开word失败，请确认是否已经安装MSWORD！"), std::string::npos) << stderrText;

    // The window: full screen on and off again, maximised, reloaded.
    EXPECT_EQ(line("fullscreen"), "app.onWindowFullScreen(true) · 已退出全屏 left full screen");
    EXPECT_NE(line("maximise").find("showWindowMax → window "), std::string::npos) << line("maximise");
    EXPECT_NE(line("reload").find("reloadPage → 已重新加载 reloaded after "), std::string::npos) << line("reload");
    EXPECT_NE(line("frame").find("框已加载 frame loaded "), std::string::npos) << line("frame");
    EXPECT_TRUE(client.Running()) << client.Stderr();
}

} // namespace
