// The identity-card service over the simulator library: outcomes with their exact answer bytes and
// the calls made, pictures, card texts, and serialised reads.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <thread>

#include "common/hv_encoding.h"
#include "id_card_fixture.h"
#include "support/fake_shared_library.h"

using namespace id_card_fixture;

namespace {

// Requests for the texts alone (`ReadBaseInfos`) and for texts with pictures
// (`ReadBaseInfosPhoto`), as the outcome rows' call sequences show.
constexpr const char* kBase = R"({"REQ_CODE":"READ_IDR_BASEMESSAGE"})";
constexpr const char* kWithPhoto = R"({"REQ_CODE":"READ_IDR_MESSAGE"})";
// The answer member carrying the SAM id from the script. It appears only once `GetSAMIDToStr` has
// succeeded, so the no-reader and SAM-failure answers lack it.
const std::string kSamId = R"("Samid":"05.01-20201231-0012345678",)";

// `results` overrides what individual simulator calls return. `photoBox` says whether exactly one
// message box, the write-permission notice, is expected.
struct OutcomeRow {
    const char* name;
    const char* request;
    const char* results;               // the simulator's results per call, JSON
    std::vector<const char*> pictures; // what ReadBaseInfosPhoto writes
    std::string answer;
    std::vector<std::string> calls;
    bool photoBox;
};

// Builds the calls of a read that passed `InitComm` at the default port 1001, the SAM id and
// authentication, followed by `last`.
std::vector<std::string> Sequence(std::initializer_list<const char*> last)
{
    std::vector<std::string> calls{"InitComm 1001", "GetSAMIDToStr", "Authenticate"};
    calls.insert(calls.end(), last.begin(), last.end());
    return calls;
}

const std::vector<const char*> kAll{"photo.jpg", "photo.bmp", "1.jpg", "2.jpg"};

// On a parse failure the test is marked failed and a null value is returned, so later member
// checks fail rather than crash.
Json::Value ParseJson(const std::string& text)
{
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    Json::Value value;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// The port is closed after every failing step except a failed `InitComm`. The codes run 0, -1, -2,
// -3 for the failures and 1 for success. Answer members come in name order, so "behind" precedes
// "body" and "front" precedes "msg".
const OutcomeRow kOutcomes[] = {
    {"NoReader",
     kWithPhoto,
     R"({"InitComm":0})",
     kAll,
     "{\"msg\":\"没有发现读卡器！\",\"sucess\":\"0\"}\n",
     {"InitComm 1001"},
     false},
    {"SamFailure",
     kBase,
     R"({"GetSAMIDToStr":0})",
     kAll,
     "{\"msg\":\"获取设备ID失败！\",\"sucess\":\"-1\"}\n",
     {"InitComm 1001", "GetSAMIDToStr", "CloseComm"},
     false},
    {"NoCard", kBase, R"({"Authenticate":0})", kAll, "{" + kSamId + "\"msg\":\"没有发现身份证！\",\"sucess\":\"-2\"}\n",
     Sequence({"CloseComm"}), false},
    {"ReadFailure", kBase, R"({"ReadBaseInfos":0})", kAll,
     "{" + kSamId + "\"msg\":\"读取身份证失败！\",\"sucess\":\"-3\"}\n", Sequence({"ReadBaseInfos", "CloseComm"}),
     false},
    {"PhotoReadFailure", kWithPhoto, R"({"ReadBaseInfosPhoto":0})", kAll,
     "{" + kSamId + "\"msg\":\"读取身份证失败！\",\"sucess\":\"-3\"}\n",
     Sequence({"ReadBaseInfosPhoto 0 <private folder>", "CloseComm"}), false},
    {"BaseRead", kBase, "{}", kAll, "{" + kSamId + "\"body\":" + kHolderBody + ",\"msg\":\"\",\"sucess\":\"1\"}\n",
     Sequence({"ReadBaseInfos", "CloseComm"}), false},
    {"PhotoRead", kWithPhoto, "{}", kAll,
     "{" + kSamId + "\"behind\":\"" + kBehindBase64 + "\",\"body\":" + kHolderBody + ",\"front\":\"" + kFrontBase64 +
         "\",\"msg\":\"\",\"photo\":\"" + kPhotoBase64 + "\",\"sucess\":\"1\"}\n",
     Sequence({"ReadBaseInfosPhoto 0 <private folder>", "CloseComm"}), false},
    {"PhotoNotWritten",
     kWithPhoto,
     "{}",
     {},
     "{" + kSamId + "\"body\":" + kHolderBody + ",\"msg\":\"\",\"sucess\":\"1\"}\n",
     Sequence({"ReadBaseInfosPhoto 0 <private folder>", "CloseComm"}),
     true},
};

class IdCardOutcomeTest : public IdCardTest, public testing::WithParamInterface<OutcomeRow> {};

TEST_P(IdCardOutcomeTest, AnswerBytesCallsAndNoPictureLeft)
{
    const OutcomeRow& row = GetParam();
    Json::Value script = Script();
    // Keeps only the row's pictures. For `PhotoNotWritten` the empty list leaves an empty object,
    // so the simulator writes no file at all.
    script["results"] = ParseJson(row.results);
    Json::Value pictures(Json::objectValue);
    for (const char* name : row.pictures)
        pictures[name] = script["pictures"][name];
    script["pictures"] = pictures;
    WriteScript(script);
    // Recorded to check that the read leaves the current directory unchanged and drops no picture
    // in it.
    const fs::path workingDirectory = fs::current_path();

    EXPECT_EQ(Answer(row.request), row.answer);
    EXPECT_EQ(Calls(), row.calls);
    EXPECT_EQ(m_boxes.Shown().size(), row.photoBox ? 1u : 0u);
    if (row.photoBox) {
        EXPECT_EQ(m_boxes.Shown()[0].text, "采集图像失败，因为程序所在目录没有写权限！");
        EXPECT_EQ(m_boxes.Shown()[0].caption, "系统提示");
        EXPECT_EQ(m_boxes.Shown()[0].buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(fs::current_path(), workingDirectory);
    // The private picture folder a read creates under the root must be gone by the time the answer
    // returns.
    EXPECT_TRUE(fs::is_empty(m_pictureRoot)) << "the private folder goes with its pictures";
    for (const char* name : {"photo.jpg", "photo.bmp", "1.jpg", "2.jpg"})
        EXPECT_FALSE(fs::exists(workingDirectory / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, IdCardOutcomeTest, testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures of an earlier read or another holder, where the library writes by default, are never
// taken for the card on the reader.
TEST_F(IdCardTest, PicturesLeftFromEarlierReadsAreNotAttached)
{
    // Stale front and back pictures sit both in the current directory and in the picture root. The
    // simulator this time writes only the photos.
    const fs::path programFolder = m_folder / "program";
    fs::create_directories(programFolder);
    for (const fs::path& folder : {programFolder, m_pictureRoot}) {
        WriteFile(folder / "1.jpg", "stale front");
        WriteFile(folder / "2.jpg", "stale back");
    }
    Json::Value script = Script();
    script["pictures"].removeMember("1.jpg");
    script["pictures"].removeMember("2.jpg");
    WriteScript(script);
    const fs::path workingDirectory = fs::current_path();
    fs::current_path(programFolder);

    const std::string answer = Answer(kWithPhoto);
    fs::current_path(workingDirectory);

    // The expected answer has the photo but no `front` or `behind`: the stale files were ignored.
    EXPECT_EQ(answer, "{" + kSamId + "\"body\":" + kHolderBody + ",\"msg\":\"\",\"photo\":\"" + kPhotoBase64 +
                          "\",\"sucess\":\"1\"}\n");
}

// Each text fills its buffer as the library writes it in GB18030: without a NUL when it is full,
// four-byte characters included.
TEST_F(IdCardTest, TextsFillingTheirBuffersArriveAsUtf8)
{
    Json::Value texts = Holder();
    // Each value is sized to fill its library buffer exactly as GB18030 (per the byte counts noted
    // beside it). The answer must return them unchanged after conversion to UTF-8, neither cut nor
    // run past.
    texts["Name"] = "欧阳娜娜欧阳娜娜欧阳娜娜欧阳娜A"; // 15 x 2 + 1 = 31 bytes
    texts["Gender"] = "男";                            // 2 + NUL = 3
    texts["Folk"] = "𠀀𠀀";                            // 2 x 4 + NUL of 10
    texts["Address"] = "北京市东城区景山前街四号北京市东城区景山前街四号北京市东城区景山前街道"; // 35 x 2 + 1 = 71
    // The added ASCII "1" brings the 35 two-byte characters to 71 bytes.
    texts["Address"] = texts["Address"].asString() + "1";
    texts["Agency"] = "北京市公安局东城分局北京市公安A"; // 31
    texts["Code"] = "11010119900101123X0";               // 19
    texts["ExpireEnd"] = "长期长期A";                    // 9
    Json::Value script = Script();
    script["texts"] = texts;
    WriteScript(script);

    const std::string answer = Answer(kBase);

    const Json::Value parsed = ParseJson(answer);
    for (const char* key : {"Name", "Gender", "Folk", "Address", "Agency", "Code", "ExpireEnd"})
        EXPECT_EQ(parsed["body"][key].asString(), texts[key].asString()) << key;
}

TEST_F(IdCardTest, TheProgramsCodePageEntryAnswersInTheCodePage)
{
    Json::Value script = Script();
    script["results"]["InitComm"] = 0;
    WriteScript(script);

    // The same no-reader answer as from the UTF-8 entry point, but with the message's bytes in the
    // program's code page rather than UTF-8.
    EXPECT_EQ(m_service.HandleNativeServiceRequest(kBase),
              "{\"msg\":\"\xc3\xbb\xd3\xd0\xb7\xa2\xcf\xd6\xb6\xc1\xbf\xa8\xc6\xf7\xa3\xa1\",\"sucess\":\"0\"}\n");
}

// Without a folder of its own for the pictures, the library is not let write anywhere: the texts
// are read alone and the photo is reported missing.
TEST_F(IdCardTest, NoPrivateFolderReadsTheTextsAlone)
{
    // No folder can be created under /dev/full. With no private folder, the read falls back to
    // `ReadBaseInfos` and shows one message box.
    HvIdCardReader reader(m_loader, HV_SDTAPI_SIMULATOR, "/dev/full/pictures");
    HvIdCardService service(reader, m_boxes, [] {});

    EXPECT_EQ(service.HandleNativeServiceRequestUtf8(kWithPhoto),
              "{" + kSamId + "\"body\":" + kHolderBody + ",\"msg\":\"\",\"sucess\":\"1\"}\n");
    EXPECT_EQ(Calls(), Sequence({"ReadBaseInfos", "CloseComm"}));
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(IdCardTest, ReadsFromSeveralThreadsNeverOverlap)
{
    Json::Value script = Script();
    // Each simulator call is delayed 20 ms, which widens the window in which concurrent reads
    // could interleave.
    script["delayMs"] = 20;
    WriteScript(script);

    std::vector<std::thread> threads;
    std::vector<HvIdCardOutcome> outcomes(3);
    for (size_t i = 0; i < outcomes.size(); ++i)
        threads.emplace_back([&, i] { outcomes[i] = m_reader.Read(1001, i % 2 == 0).outcome; });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(outcomes, std::vector<HvIdCardOutcome>(3, HvIdCardOutcome::Read));
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.size(), 3u * 5u);
    // No record line may start with OVERLAP.
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("OVERLAP", 0) == 0; }), 0);
}

// A second page call arriving while the first waits in its local event loop waits behind it on its
// own worker; both get their answers.
TEST_F(IdCardTest, ACallArrivingWhileAReadWaitsIsAnsweredAfterIt)
{
    Json::Value script = Script();
    script["delayMs"] = 20;
    WriteScript(script);

    std::optional<std::string> second;
    // Queued with a zero delay, so it runs inside the event loop that the first call spins while
    // it waits.
    QTimer::singleShot(0, [&] { second = m_service.HandleNativeServiceRequestUtf8(kBase); });
    const std::string first = Answer(kBase);

    const std::string expected = "{" + kSamId + "\"body\":" + kHolderBody + ",\"msg\":\"\",\"sucess\":\"1\"}\n";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    const std::vector<std::string> once = Sequence({"ReadBaseInfos", "CloseComm"});
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // The record holds two complete sequences back to back, not interleaved.
    EXPECT_EQ(Calls(), twice);
}

// A library that is missing, or lacks one of the six entry points, is no reader; a library that
// appears later is found by the next read.
TEST(IdCardLibrary, MissingLibraryOrEntryPointAnswersNoReader)
{
    CoreApp();
    // The counter is static because the unary `+` turns these captureless lambdas into plain
    // function pointers, which cannot capture.
    static int initCalls = 0;
    const auto init = +[](int) { return ++initCalls, 1; };
    const auto none = +[]() { return 1; };
    FakeSharedLibraryLoader loader;
    RecordingMessageBox boxes;
    HvIdCardReader reader(loader, "/opt/reader/libsdtapi.so", fs::temp_directory_path());
    HvIdCardService service(reader, boxes, [] {});
    const std::string noReader = "{\"msg\":\"没有发现读卡器！\",\"sucess\":\"0\"}\n";

    // No library is registered under the path yet, so there is no reader.
    EXPECT_EQ(service.HandleNativeServiceRequestUtf8(kBase), noReader);

    // Five of the six entry points are registered; `ReadBaseInfos` is absent.
    loader.libraries["/opt/reader/libsdtapi.so"] = {
        {"InitComm", reinterpret_cast<void*>(init)},
        {"GetSAMIDToStr", reinterpret_cast<void*>(+[](char*) { return 0; })},
        {"Authenticate", reinterpret_cast<void*>(none)},
        {"ReadBaseInfosPhoto", reinterpret_cast<void*>(none)},
        {"CloseComm", reinterpret_cast<void*>(none)}};
    EXPECT_EQ(service.HandleNativeServiceRequestUtf8(kBase), noReader) << "ReadBaseInfos is missing";
    // A library missing an entry point is rejected before `InitComm` is ever called.
    EXPECT_EQ(initCalls, 0);

    loader.libraries["/opt/reader/libsdtapi.so"]["ReadBaseInfos"] = reinterpret_cast<void*>(none);
    // `InitComm` now succeeds (returns 1), but `GetSAMIDToStr` returns 0, giving the -1 answer.
    EXPECT_EQ(service.HandleNativeServiceRequestUtf8(kBase), "{\"msg\":\"获取设备ID失败！\",\"sucess\":\"-1\"}\n");
    EXPECT_EQ(initCalls, 1);
    // The library is opened again on each of the three reads, which is how one that appears later
    // gets found.
    EXPECT_EQ(loader.opened, std::vector<std::string>(3, "/opt/reader/libsdtapi.so"));
}

} // namespace
