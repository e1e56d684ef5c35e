// The real program with the library built on a video file: a page calls captureFaceFromCamera, the
// dialog shows the video that HV_TEST_FACE_VIDEO names in place of a camera and the contract model
// finds the red square; once the face is shown the test presses "确   定" and the page receives the
// face as base64 JPEG text.
#include <gtest/gtest.h>

#include <QUrl>

#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/ui_package_writer.h"
#include "support/client_process.h"
#include "support/test_files.h"
#include "browser/hv_ui_package_urls.h"
#include "common/hv_base64.h"
#include "standin/standin_server.h"
#include "video_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 90;
constexpr const char* kDialogTitle = "智慧校园人脸选取";

// The layout in pixels: the face preview and the middle of "确   定".
constexpr const char* kFacePreview = "165x168+381+40";
constexpr int kAcceptX = 429 + 37;
constexpr int kAcceptY = 276 + 10;

// The visible windows of `pid` with the dialog's title: more than one id can match while the
// window is being mapped.
std::vector<std::string> DialogWindows(pid_t pid)
{
    std::istringstream ids(CommandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                         " --name '^" + kDialogTitle + "$' 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; std::getline(ids, id);)
        if (!id.empty())
            windows.push_back(id);
    return windows;
}

// The mean red of the face preview on the screen, 0 to 1; -1 when it cannot be read. The window is
// raised first: the screen is read where another test's window may stand above it.
double FacePreviewRed(const std::string& window)
{
    CommandOutput("xdotool windowraise " + window);
    const std::string mean = CommandOutput(std::string("import -window ") + window + " -crop " + kFacePreview +
                                           " +repage -format '%[fx:mean.r]' info:- 2>/dev/null");
    return mean.empty() ? -1.0 : std::atof(mean.c_str());
}

const StandinRequest* Report(const StandinServer& standin, std::vector<StandinRequest>& requests)
{
    requests = standin.Requests();
    for (const StandinRequest& request : requests)
        if (request.path == "/face/report")
            return &request;
    return nullptr;
}

TEST(ProgramFaceCapture, APageReceivesTheAcceptedFaceAsBase64Jpeg)
{
    StandinServer standin(HV_PROGRAM_WWW);
    standin.Http().Post("/face/report", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(standin.Start(0));
    ClientSandbox sandbox(standin);
    const QUrl startUrl(QString::fromStdString(sandbox.StartUrl()));
    fs::copy_file(HV_FACE_CAPTURE_ON_VIDEO, sandbox.Folder() / "VkFaceCapture.so");
    for (const char* file : {"fp16.dat", "fp16.model"})
        fs::copy_file(fs::path(HV_FACE_MODEL_DIR) / file, sandbox.Folder() / file);
    const fs::path video = sandbox.Folder() / "camera.avi";
    ASSERT_TRUE(WriteVideo(video, RedSquareOnGrey(), 300));
    ::setenv("HV_TEST_FACE_VIDEO", video.c_str(), 1);

    const std::string probe = R"(window.addEventListener('load', function () {
        setTimeout(function () {
            const face = captureFaceFromCamera();
            const report = new XMLHttpRequest();
            report.open('POST', '/face/report', false);
            report.send(face === undefined ? 'undefined' : face);
        }, 0);
    });)";
    std::ofstream(sandbox.Folder() / "extui.dat", std::ios::binary)
        << UiPackageBytes({{UiPackageKey(startUrl.resolved(QUrl(QStringLiteral("probe.js")))), ".js", "", probe}});

    ClientProcess client(sandbox, {}, "client");
    ::unsetenv("HV_TEST_FACE_VIDEO");
    // The window that shows the red face, asked anew each time.
    const auto faceShown = [&] {
        for (const std::string& id : DialogWindows(client.Pid()))
            if (FacePreviewRed(id) > 0.8)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(faceShown, kSeconds * 1000)) << "the face preview shows the red square\n" << client.Stderr();

    // Other tests' windows share the display: the dialog is raised before each press, and pressed
    // again while it still stands.
    const auto pressAccept = [&] {
        for (const std::string& id : DialogWindows(client.Pid()))
            CommandOutput("xdotool windowraise " + id + " mousemove --sync --window " + id + " " +
                          std::to_string(kAcceptX) + " " + std::to_string(kAcceptY) + " click 1");
    };
    std::vector<StandinRequest> requests;
    const auto reported = [&] { return Report(standin, requests) != nullptr; };
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (reported())
                return true;
            pressAccept();
            return WaitUntil(reported, 5000);
        },
        kSeconds * 1000))
        << client.Stderr();
    const std::string face = Report(standin, requests)->body;
    EXPECT_EQ(face.rfind("/9j/", 0), 0u) << face.substr(0, 40);
    std::string bytes;
    Base64Decode(face, bytes);
    const cv::Mat jpeg = cv::imdecode(std::vector<unsigned char>(bytes.begin(), bytes.end()), cv::IMREAD_COLOR);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(jpeg.size(), cv::Size(188, 156));
    EXPECT_TRUE(DialogWindows(client.Pid()).empty()) << "the dialog has gone";
    EXPECT_TRUE(client.Running()) << client.Stderr();
    EXPECT_EQ(client.Stderr().find("HV_BOX"), std::string::npos) << client.Stderr();
}

} // namespace
