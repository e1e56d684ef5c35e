// uploadLargeFile on a real page of the client: the page chooses a video with selectLocalFiles (the
// dialog answered by the test) and uploads it by its id through the program's services.
#include <gtest/gtest.h>

#include <QUrl>

#include <cstdio>

#include "support/client_fixture.h"
#include "support/gui_support.h"
#include "browser/hv_cef_client_page.h"
#include "local_data_gui_env.h"
#include "support/mp4_fixture.h"
#include "support/scratch_folder.h"
#include "standin/routes.h"
#include "transfer/hv_mp4_faststart.h"

namespace fs = std::filesystem;

namespace {

class LargeUploadGui : public ClientFixture {
protected:
    void SetUp() override
    {
        Start(HvCefClientOptions{"", QUrl(QString::fromStdString(Url("/upload/page.html"))), ""});
        // Signs in inside the browser: the session cookie reaches the client's cookie mirror.
        ASSERT_EQ(
            Call("const x = new XMLHttpRequest(); x.open('GET', '/transfer/login', false); x.send(); x.status").toInt(),
            200);
        ASSERT_TRUE(WaitUntil([this] { return !Env().cookies.GetCookieString(Url("/transfer/keepalive")).empty(); }));
        // A clip with its index behind the media: what arrives is its rewrite.
        ASSERT_TRUE(MakeClip(clip, false));
        ASSERT_EQ(Mp4FastStart(clip, rewrite), kMp4FastStartWritten);
        boxesBefore = Env().boxes.Shown().size();
    }
    void TearDown() override
    {
        ClientFixture::TearDown();
        Release("late");
    }

    static std::string Url(const std::string& path) { return Env().http.Origin() + path; }
    QVariant Call(QAnyStringView script) { return RunJs(Page(), script); }
    static void Release(const std::string& gate) { RunRequest("/transfer/release?gate=" + gate); }
    static void RunRequest(const std::string& path) { httplib::Client(Env().http.Origin()).Get(path); }

    // The page's reply of uploadChosenVideo(uploadUrl, keepAliveUrl) after the test chose the clip.
    std::string UploadChosenVideo(const std::string& uploadUrl, const std::string& keepAliveUrl)
    {
        Env().dialog.Answer(clip.string());
        return Call(QStringLiteral("uploadChosenVideo(%1, %2)")
                        .arg(JsLiteral(QString::fromStdString(uploadUrl)),
                             JsLiteral(QString::fromStdString(keepAliveUrl))))
            .toString()
            .toStdString();
    }
    bool ArrivedWhole(const std::string& reply) const
    {
        const std::string bytes = ReadFile(rewrite);
        char fnv[17];
        std::snprintf(fnv, sizeof fnv, "%016llx", static_cast<unsigned long long>(StandinFnv1a(bytes)));
        return reply.starts_with(R"({"success":"ok","parts":[{"name":"file","filename":"课堂实录.mp4",)") &&
               reply.ends_with(",\"size\":" + std::to_string(bytes.size()) + ",\"fnv1a\":\"" + fnv + "\"}]}");
    }
    std::vector<StandinRequest> RequestsTo(const std::string& path) const
    {
        std::vector<StandinRequest> found;
        for (const StandinRequest& request : Env().http.Requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }
    bool NoUploadFolderLeft() const { return fs::is_empty(Env().uploadTemp); }
    bool NoNewBox() const { return Env().boxes.Shown().size() == boxesBefore; }

    ScratchFolder files;
    ScratchFolder reference;
    const fs::path clip = files / "课堂实录.mp4";
    const fs::path rewrite = reference / "课堂实录.mp4";
    size_t boxesBefore = 0;
};

TEST_F(LargeUploadGui, TheChosenVideoArrivesWholeWhileKeepAlivesCarryTheSessionCookie)
{
    Env().http.ClearRequests();
    // The server holds the upload's reply until a keep-alive has arrived.
    const std::string reply =
        UploadChosenVideo(Url("/transfer/upload?hold=alive"), "/transfer/keepalive?release=alive");
    EXPECT_TRUE(ArrivedWhole(reply)) << reply;
    // The keep-alive that let the reply go may still be noted by the stand-in's other thread.
    ASSERT_TRUE(WaitUntil([this] { return !RequestsTo("/transfer/keepalive").empty(); }));
    const auto keepAlives = RequestsTo("/transfer/keepalive");
    const std::string session = std::string(kStandinSessionName) + "=" + kStandinSessionId + ";path=/";
    EXPECT_NE(keepAlives.front().cookie.find(session), std::string::npos) << keepAlives.front().cookie;
    // The upload itself goes without the cookie.
    EXPECT_EQ(RequestsTo("/transfer/upload").at(0).cookie, "");
    EXPECT_TRUE(NoUploadFolderLeft());
    EXPECT_TRUE(NoNewBox());
}

TEST_F(LargeUploadGui, AStalledKeepAliveDoesNotStallTheUpload)
{
    Env().http.ClearRequests();
    // The keep-alive server answers nothing until the upload is over; its arrival lets the
    // upload's reply go.
    const std::string reply =
        UploadChosenVideo(Url("/transfer/upload?hold=stalled"), "/transfer/keepalive/stall?gate=late&release=stalled");
    EXPECT_TRUE(ArrivedWhole(reply)) << reply;
    Release("late");
    ASSERT_TRUE(WaitUntil([this] { return !RequestsTo("/transfer/keepalive/stall").empty(); }));
    EXPECT_TRUE(NoUploadFolderLeft());
    EXPECT_TRUE(NoNewBox());
}

TEST_F(LargeUploadGui, ACancelledChoiceByFilterGivesUndefinedAndAFailedUploadEmptyText)
{
    Env().dialog.Answer(std::nullopt);
    EXPECT_EQ(
        Call("String(uploadLargeFile('/transfer/upload', '视频 (*.mp4)|*.mp4||', '/transfer/keepalive'))").toString(),
        QStringLiteral("undefined"));
    // A relative upload URL fails the upload window's URL check.
    EXPECT_EQ(UploadChosenVideo("/transfer/upload", "/transfer/keepalive"), "");
    EXPECT_FALSE(NoNewBox());
    EXPECT_TRUE(NoUploadFolderLeft());
}

} // namespace
