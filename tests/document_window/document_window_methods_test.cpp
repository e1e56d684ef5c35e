// The document window's page methods over doubles of the window and the platform: temporary names,
// uploads and their callback, the card ports, pictures, pauses, the control and Word by ProgID.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/scratch_folder.h"
#include "cookies/hv_cookie_synchronizer.h"
#include "fake_document_window.h"
#include "document_window/hv_document_image_fetch.h"
#include "document_window/hv_document_window_methods.h"
#include "document_window/hv_office_dso_framer_control.h"
#include "office/hv_office_common.h"
#include "platform/automation/progid_registry.h"
#include "support/recording_message_box.h"
#include "test_pictures.h"

namespace fs = std::filesystem;

namespace {

// Fixture that joins gtest with the doubles, so each test gets its own cache folder, platform
// recorder, host, message boxes, cookie store, ProgID registry and control.
class DocumentWindowMethods : public testing::Test, protected DocumentWindowDoubles {
protected:
    // Builds a new methods object on every call, but always over the same context and control.
    // What the doubles record (uploads, pauses, Word instances, boxes) therefore adds up across
    // calls within one test.
    HvWebBrowerGuiMethods Methods() { return HvWebBrowerGuiMethods(Context(), control); }

    // A file the window's own methods could have handed out.
    std::string CachedFile()
    {
        // Writes the pair that uploadFile accepts: a PKM name holding content, plus its empty .tmp
        // companion. The name is fixed, so a second call rewrites the same pair rather than adding
        // one.
        const std::string path = cache.File("PKM1.doc");
        std::ofstream(path) << "doc";
        std::ofstream(cache.File("PKM1.tmp")) << "";
        return path;
    }

    // Collects only the text of each box the recording message box showed, in the order shown, so
    // a test can compare the whole list at once.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(DocumentWindowMethods, TemporaryNamesLeaveTheTmpCompanionAndNotTheNamedFile)
{
    HvWebBrowerGuiMethods methods = Methods();
    const std::string doc = methods.getTempFileName(".doc");
    std::smatch match;
    // Group 1 is the folder and group 2 the hex part, which is reused to find the companion.
    ASSERT_TRUE(std::regex_match(doc, match, std::regex("(.*)/PKM([0-9A-F]+)\\.doc"))) << doc;
    EXPECT_EQ(fs::path(match[1].str()), cache.Path());
    EXPECT_TRUE(fs::exists(cache.File("PKM" + match[2].str() + ".tmp")));
    EXPECT_FALSE(fs::exists(doc));

    // With an empty extension the name has no dot, and its companion is the whole name plus
    // ".tmp".
    const std::string bare = methods.getTempFileName("");
    EXPECT_TRUE(std::regex_match(bare, std::regex(".*/PKM[0-9A-F]+"))) << bare;
    EXPECT_TRUE(fs::exists(bare + ".tmp"));

    // Longer than the name's 259 characters: no name, as when none can be made.
    EXPECT_EQ(methods.getTempFileName("." + std::string(300, 'x')), "");
    // The client code is checked here only because it needs no setup of its own.
    EXPECT_EQ(methods.getClientApplicationCode(), "VIRERO-PKM");
}

// With the cache folder gone, both methods return "" and no download is attempted:
// downloadRemoteWord needs a temporary name before it can download anything.
TEST_F(DocumentWindowMethods, TemporaryNamesFailEmptyWithoutTheCacheFolder)
{
    fs::remove_all(cache.Path());
    HvWebBrowerGuiMethods methods = Methods();
    EXPECT_EQ(methods.getTempFileName(".doc"), "");
    EXPECT_EQ(methods.downloadRemoteWord("http://127.0.0.1/a.doc"), "");
    EXPECT_TRUE(platform.downloads.empty());
}

// One case of the upload truth table: the platform's result code, its reply text, the callback
// name, and whether a page call is expected.
struct UploadRow {
    int result;
    std::string reply;
    std::string callback;
    bool calls;
};

// The eight rows cover every mix of result 0 or 1, empty or non-empty reply, and empty or
// non-empty callback. Only result 1 with a reply and a callback yields a call, yet uploadFile
// returns true for every row.
TEST_F(DocumentWindowMethods, UploadCallsBackOnlyAfterASuccessWithAReplyAndACallbackAndAlwaysAnswersTrue)
{
    // The reply holds quotes, a closing script tag, LF, CRLF and single quotes. The expected call
    // arguments hold it exactly as the platform returned it.
    const std::string reply = "{\"success\":\"ok\",\"t\":\"a \\\"q\\\" </script>\n'x'\r\nend\"}";
    const UploadRow rows[] = {
        {0, "", "", false}, {0, "", "cb", false}, {0, reply, "", false}, {0, reply, "cb", false},
        {1, "", "", false}, {1, "", "cb", false}, {1, reply, "", false}, {1, reply, "cb", true},
    };
    const std::string file = CachedFile();
    for (const UploadRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.result) + " [" + row.reply + "] " + row.callback);
        // Each row sets what the platform's next Upload returns before a new methods object runs.
        platform.upload = HvUploadOutcome{row.result, row.reply};
        HvWebBrowerGuiMethods methods = Methods();
        std::optional<HvPageCall> call;
        // The extra text, including non-ASCII characters, becomes the callback's first argument
        // unchanged.
        EXPECT_TRUE(methods.uploadFile("a.do", file, row.callback, "extra 额外", call));
        ASSERT_EQ(call.has_value(), row.calls);
        if (call) {
            EXPECT_EQ(call->name, "cb");
            EXPECT_EQ(call->arguments, (std::vector<std::string>{"extra 额外", reply}));
        }
    }
    ASSERT_EQ(platform.uploads.size(), 8u);
    EXPECT_EQ(platform.uploads[0], (std::vector<std::string>{"http://127.0.0.1/x/y/a.do", file, ""}));
}

// The cookie text belongs to the resolved URL. "../up.do?id=1" from /x/y/p.html resolves to
// /x/up.do?id=1, which both cookies match; "/other/up.do" lies outside /x, so only the cookie with
// no path is sent.
TEST_F(DocumentWindowMethods, UploadSendsTheCookieTextOfTheResolvedUrl)
{
    cookies.SetCookie(HvCookie{"JSESSIONID", "S1", "127.0.0.1", "/x"});
    cookies.SetCookie(HvCookie{"lang", "zh", "127.0.0.1", ""});
    HvWebBrowerGuiMethods methods = Methods();
    std::optional<HvPageCall> call;
    methods.uploadFile("../up.do?id=1", CachedFile(), "", "", call);
    methods.uploadFile("/other/up.do", CachedFile(), "", "", call);
    ASSERT_EQ(platform.uploads.size(), 2u);
    EXPECT_EQ(platform.uploads[0][0], "http://127.0.0.1/x/up.do?id=1");
    // The cookie that carries a path is written with a path= part, and cookies are joined by ";".
    EXPECT_EQ(platform.uploads[0][2], "JSESSIONID=S1;path=/x;lang=zh");
    EXPECT_EQ(platform.uploads[1][2], "lang=zh");
}

// The cache folder also holds the browser profile (cookies, local storage): a page may send only
// what the client made for pages there.
TEST_F(DocumentWindowMethods, UploadTakesOnlyTheFilesMadeForPages)
{
    // A folder outside the cache, reached directly and also by climbing out of the cache with
    // "..".
    ScratchFolder elsewhere;
    std::ofstream(elsewhere.File("secret.txt")) << "secret";
    fs::create_directories(cache.File("Local Storage/leveldb"));
    fs::create_directories(cache.File("sub"));
    for (const char* name : {"Cookies", "Local Storage/leveldb/CURRENT", "PKM2.doc", "sub/PKM3.doc", "sub/PKM3.tmp",
                             "PKMXY.doc", "PKMXY.tmp", "abc1.tmp"})
        std::ofstream(cache.File(name)) << "x";
    // The link has a temporary name's shape and a companion, yet it points at the profile's cookie
    // file and must still be refused.
    fs::create_symlink(cache.File("Cookies"), cache.File("PKM4.doc"));
    std::ofstream(cache.File("PKM4.tmp")) << "";
    HvWebBrowerGuiMethods methods = Methods();
    platform.upload = HvUploadOutcome{1, "{\"success\":\"ok\"}"};
    const std::string sideways = cache.File("../" + elsewhere.Path().filename().string() + "/secret.txt");
    // Each path here must give true, no page call and no platform upload, even though the callback
    // and the successful reply would otherwise produce a call. PKMXY fails the hex shape, PKM2.doc
    // lacks its companion, and sub/PKM3.doc sits below the folder itself.
    const std::string refused[] = {
        elsewhere.File("secret.txt"), sideways, cache.Path().string(), "/etc/passwd", "",
        // The profile.
        cache.File("Cookies"), cache.File("Local Storage/leveldb/CURRENT"), cache.File("PKM4.doc"),
        // A temporary name's shape without its companion, outside the folder itself, or not one.
        cache.File("PKM2.doc"), cache.File("sub/PKM3.doc"), cache.File("PKMXY.doc"), cache.File("abc1.tmp"),
        cache.File("PKM1.tmp/../Cookies")};
    for (const std::string& file : refused) {
        std::optional<HvPageCall> call;
        EXPECT_TRUE(methods.uploadFile("a.do", file, "cb", "", call)) << file;
        EXPECT_FALSE(call.has_value()) << file;
    }
    // Not one refused path reached the platform.
    EXPECT_TRUE(platform.uploads.empty());

    // Names the window's own method and the Office objects handed out, even before anything was
    // written to them, and their companions.
    const std::string doc = methods.getTempFileName(".doc");
    // The accepted set covers a handed-out name, its companion, a bare name, and names from
    // MakeTempDocumentPath with the "pkm" and "tmp" prefixes. Each must reach the platform with
    // its path unchanged.
    const std::string sent[] = {doc, doc.substr(0, doc.rfind('.')) + ".tmp", methods.getTempFileName(""),
                                MakeTempDocumentPath(cache.Path().string(), "pkm", ".xls"),
                                MakeTempDocumentPath(cache.Path().string(), "tmp", ".html")};
    for (const std::string& file : sent) {
        std::optional<HvPageCall> call;
        methods.uploadFile("a.do", file, "cb", "", call);
        ASSERT_FALSE(platform.uploads.empty()) << file;
        EXPECT_EQ(platform.uploads.back()[1], file);
    }
    // Five names sent and five uploads made, so each went out exactly once.
    EXPECT_EQ(platform.uploads.size(), std::size(sent));
}

// When "a.do" cannot be resolved against about:blank, or a 600-character relative URL is too long,
// the upload still runs, but with an empty URL.
TEST_F(DocumentWindowMethods, UploadToAnUnresolvableOrOverlongUrlHandsTheDialogAnEmptyUrl)
{
    HvWebBrowerGuiMethods methods = Methods();
    std::optional<HvPageCall> call;
    host.documentUrl = "about:blank";
    methods.uploadFile("a.do", CachedFile(), "", "", call);
    host.documentUrl = "http://127.0.0.1/p.html";
    methods.uploadFile(std::string(600, 'a'), CachedFile(), "", "", call);
    ASSERT_EQ(platform.uploads.size(), 2u);
    EXPECT_EQ(platform.uploads[0][0], "");
    EXPECT_EQ(platform.uploads[1][0], "");
}

// Ports are tried from 1001 upward, and the method stops at the first answer holding an Agency.
// cardOn(port) answers with one only to the request naming that port; every other request gets a
// failing answer that echoes the request.
TEST_F(DocumentWindowMethods, CardPortsAreTriedFrom1001UntilAnAnswerHoldsAgency)
{
    const auto cardOn = [](int port) {
        return [port](const std::string& request) {
            const bool card = request.find("\"port\":" + std::to_string(port) + "}") != std::string::npos;
            return std::optional<std::string>(card ? "{\"Agency\":\"\xb9\xab\xb0\xb2\",\"sucess\":\"1\"}"
                                                   : "{\"sucess\":\"0\",\"request\":" + request + "}");
        };
    };
    platform.cardAnswer = cardOn(1003);
    EXPECT_EQ(Methods().readIdrCardBase(), "{\"Agency\":\"公安\",\"sucess\":\"1\"}");
    // A card on 1003 takes three requests: 1001, 1002 and 1003.
    ASSERT_EQ(platform.cardRequests.size(), 3u);
    EXPECT_EQ(platform.cardRequests[0], R"({"REQ_CODE":"READ_IDR_BASEMESSAGE","parameters":{"port":1001}})");
    EXPECT_EQ(platform.cardRequests[2], R"({"REQ_CODE":"READ_IDR_BASEMESSAGE","parameters":{"port":1003}})");

    // Cleared so the second count starts from zero.
    platform.cardRequests.clear();
    platform.cardAnswer = cardOn(0);
    const std::string last = Methods().readIdrCardBase();
    // With cardOn(0) no port answers with an Agency, so all nine ports, 1001 through 1009, are
    // asked.
    EXPECT_EQ(platform.cardRequests.size(), 9u);
    // When no port succeeds, the method returns the last answer, which echoes the request for
    // 1009.
    EXPECT_NE(last.find("1009"), std::string::npos) << last;
}

// Each sleep call pauses once: -5 is clamped to 0, while 0 and 250 pass through as given.
TEST_F(DocumentWindowMethods, SleepNeverWaitsForANegativeTime)
{
    HvWebBrowerGuiMethods methods = Methods();
    methods.sleep(-5);
    methods.sleep(0);
    methods.sleep(250);
    EXPECT_EQ(platform.pauses, (std::vector<int>{0, 0, 250}));
}

// Each createOfficeControl call returns the one control in the doubles and places it at the new
// rectangle, so the latest placement is the second call's.
TEST_F(DocumentWindowMethods, TheControlIsTheSameObjectEveryTimeAtTheLastPlace)
{
    HvWebBrowerGuiMethods methods = Methods();
    const ComPtr<IDispatch> first = methods.createOfficeControl(1, 2, 3, 4);
    const ComPtr<IDispatch> second = methods.createOfficeControl(10, 20, 300, 400);
    EXPECT_EQ(first.Get(), static_cast<IDispatch*>(control.Get()));
    EXPECT_EQ(second.Get(), static_cast<IDispatch*>(control.Get()));
    EXPECT_EQ(host.placements.back(), (std::vector<int>{10, 20, 300, 400}));
}

// Before Register the ProgID lookup finds nothing and the method returns null. Afterwards each
// call creates a separate instance, which stays hidden.
TEST_F(DocumentWindowMethods, WordComesFromTheProgIdRegistryOrIsNull)
{
    EXPECT_EQ(Methods().createWordApplication(), nullptr);
    word.Register(progIds);
    const ComPtr<IDispatch> first = Methods().createWordApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(Methods().createWordApplication(), first);
    ASSERT_EQ(word.Instances().size(), 2u);
    EXPECT_EQ(first.Get(), static_cast<IDispatch*>(word.Instances()[0].Get()));
    // Hidden: nothing made it visible.
    EXPECT_FALSE(word.Instances()[0]->Visible());
}

// The raised window is looked up by the "OpusApp" class and a title of the name plus a fixed
// suffix. A 500-character name causes no raise call at all.
TEST_F(DocumentWindowMethods, ShowWordLooksForTheFormattedTitleUnlessItIsTooLong)
{
    HvWebBrowerGuiMethods methods = Methods();
    methods.showWordApplication("报告.doc");
    methods.showWordApplication(std::string(500, 'n'));
    EXPECT_EQ(platform.raised, (std::vector<std::string>{"OpusApp|报告.doc - Microsoft Word"}));
}

// The download goes to a new temporary .doc path. The method returns that path only when a file
// exists there afterwards; otherwise it returns "".
TEST_F(DocumentWindowMethods, DownloadedDocumentIsItsPathOnlyWhenTheFileArrived)
{
    HvWebBrowerGuiMethods methods = Methods();
    EXPECT_EQ(methods.downloadRemoteWord("http://127.0.0.1/missing.doc"), "");
    ASSERT_EQ(platform.downloads.size(), 1u);
    EXPECT_TRUE(std::regex_match(platform.downloads[0][1], std::regex(".*/PKM[0-9A-F]+\\.doc")));

    platform.downloadArrives = true;
    const std::string path = methods.downloadRemoteWord("http://127.0.0.1/a.doc");
    EXPECT_TRUE(fs::exists(path)) << path;
}

// One picture case: a label, the URL, the response the platform double returns, the expected
// result, the expected box text, and whether a picture reaches the clipboard.
struct ImageRow {
    const char* name;
    std::string url;
    HvImageResponse response;
    bool result;
    const char* box; // nullptr: none
    bool onClipboard;
};

// JPEG and BMP reach the clipboard with no box, and an upper-case HTTPS scheme is accepted. PNG
// and a body over the cap return true but show the format message. A 404 or no answer returns
// false with a box. ftp and a bare name return false without one.
TEST_F(DocumentWindowMethods, PicturesFollowTheStatusAndFormatTable)
{
    const std::string jpeg = EncodedPicture("JPG");
    const std::string bmp = EncodedPicture("BMP");
    const std::string png = EncodedPicture("PNG");
    const std::string url = "http://127.0.0.1/i.jpg";
    const ImageRow rows[] = {
        {"jpeg", url, {false, 200, jpeg}, true, nullptr, true},
        {"bmp", "HTTPS://127.0.0.1/i.bmp", {false, 200, bmp}, true, nullptr, true},
        {"png", url, {false, 200, png}, true, "图片格式错误！", false},
        {"over the cap", url, {false, 200, jpeg, true}, true, "图片格式错误！", false},
        {"404", url, {false, 404, "no"}, false, "无服务返回错误信息！", false},
        {"no answer", url, {true, 0, ""}, false, "下载图片失败！", false},
        {"ftp", "ftp://127.0.0.1/i.jpg", {}, false, nullptr, false},
        {"not a URL", "i.jpg", {}, false, nullptr, false},
    };
    for (const ImageRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh platform and box recorder, so clipboard and box counts are that
        // row's alone.
        FakeDocumentWindowPlatform rowPlatform;
        RecordingMessageBox rowBoxes;
        rowPlatform.image = row.response;
        EXPECT_EQ(CopyImageUrlToClipboard(row.url, rowPlatform, rowBoxes, "Kestrova", nullptr), row.result);
        EXPECT_EQ(rowPlatform.clipboard.size(), row.onClipboard ? 1u : 0u);
        ASSERT_EQ(rowBoxes.Shown().size(), row.box ? 1u : 0u);
        if (row.box) {
            EXPECT_EQ(rowBoxes.Shown()[0].text, row.box);
            EXPECT_EQ(rowBoxes.Shown()[0].caption, "Kestrova");
        }
        if (row.onClipboard) {
            // The clipboard receives the decoded 2 x 2 picture.
            EXPECT_EQ(rowPlatform.clipboard[0].size(), QSize(2, 2));
        }
    }
}

// insertImageToDocument returns true even when the clipboard refuses the picture, shows one box,
// and passes kImageBodyCap to the fetch.
TEST_F(DocumentWindowMethods, APictureTheClipboardRefusesIsToldButStillTrue)
{
    platform.image = HvImageResponse{false, 200, EncodedPicture("JPG")};
    platform.clipboardResult = HvClipboardResult::SetFailed;
    EXPECT_TRUE(Methods().insertImageToDocument("http://127.0.0.1/i.jpg"));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"插入图片失败！"}));
    EXPECT_EQ(platform.fetchCap, kImageBodyCap);

    platform.clipboardResult = HvClipboardResult::NotOpened;
    EXPECT_TRUE(Methods().insertImageToDocument("http://127.0.0.1/i.jpg"));
    // Boxes add up across the fixture, so the count staying at one means a clipboard that does not
    // open shows no box.
    EXPECT_EQ(BoxTexts().size(), 1u);
}

} // namespace
