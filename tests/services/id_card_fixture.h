#pragma once
// The identity-card service over the simulator library (opened for real), in a folder of the
// test's own: the simulator's script and call record, the picture files it copies, and the root
// under which each read makes its private picture folder.

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/core_app.h"
#include "support/wait_until.h"
#include "platform/shared_library.h"
#include "support/recording_message_box.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "services/hv_id_card_reader.h"
#include "services/hv_id_card_service.h"

namespace id_card_fixture {

namespace fs = std::filesystem;

// The picture files the simulator can write, with binary contents and their base64.
inline const std::string kPhotoBytes("\xff\xd8\xff\xe0photo\0jpg", 13);
inline const std::string kPhotoBase64 = "/9j/4HBob3RvAGpwZw==";
inline const std::string kFrontBytes("\xff\xd8"
                                     "front\0",
                                     8);
inline const std::string kFrontBase64 = "/9hmcm9udAA=";
inline const std::string kBehindBytes("\xff\xd8"
                                      "behind\x01\x02",
                                      10);
inline const std::string kBehindBase64 = "/9hiZWhpbmQBAg==";

// The holder every script starts with; texts in UTF-8 as the page receives them.
inline Json::Value Holder()
{
    Json::Value texts;
    texts["Name"] = "张三";
    texts["Gender"] = "男";
    texts["Folk"] = "汉";
    texts["BirthDay"] = "19900101";
    texts["Code"] = "11010119900101123X";
    texts["Address"] = "北京市东城区景山前街4号";
    texts["Agency"] = "北京市公安局东城分局";
    texts["ExpireStart"] = "20200101";
    texts["ExpireEnd"] = "20300101";
    return texts;
}

// "body" of Holder() as the answer writes it.
inline const std::string kHolderBody =
    R"({"Address":"北京市东城区景山前街4号","Agency":"北京市公安局东城分局","BirthDay":"19900101",)"
    R"("Code":"11010119900101123X","ExpireEnd":"20300101","ExpireStart":"20200101","Folk":"汉","Gender":"男",)"
    R"("Name":"张三"})";

class IdCardTest : public testing::Test {
protected:
    IdCardTest()
        : m_pictureRoot(m_folder / "pictures"),
          m_reader(m_loader, HV_SDTAPI_SIMULATOR, m_pictureRoot),
          m_service(m_reader, m_boxes, [this] { ++m_exits; })
    {
        CoreApp();
        fs::create_directories(m_pictureRoot);
        WriteFile(m_folder / "photo.jpg", kPhotoBytes);
        WriteFile(m_folder / "photo.bmp", "BMphoto");
        WriteFile(m_folder / "front.jpg", kFrontBytes);
        WriteFile(m_folder / "behind.jpg", kBehindBytes);
        ::setenv("HV_SDTAPI_SIMULATOR_SCRIPT", (m_folder / "script.json").c_str(), 1);
        WriteScript(Script());
    }
    ~IdCardTest() override { ::unsetenv("HV_SDTAPI_SIMULATOR_SCRIPT"); }

    // A reader with a card of Holder() that writes all four pictures; every call succeeds.
    Json::Value Script() const
    {
        Json::Value script;
        script["samId"] = "05.01-20201231-0012345678";
        script["texts"] = Holder();
        script["pictures"]["photo.jpg"] = "photo.jpg";
        script["pictures"]["photo.bmp"] = "photo.bmp";
        script["pictures"]["1.jpg"] = "front.jpg";
        script["pictures"]["2.jpg"] = "behind.jpg";
        return script;
    }
    void WriteScript(Json::Value script)
    {
        script["record"] = (m_folder / "calls.txt").string();
        WriteFile(m_folder / "script.json", Json::writeString(Json::StreamWriterBuilder(), script));
    }

    // The simulator's record, one call a line; a photo read's working directory reads
    // "<private folder>" when it was a folder of its own under the picture root.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        std::ifstream in(m_folder / "calls.txt");
        const std::string privatePrefix = "ReadBaseInfosPhoto 0 " + (m_pictureRoot / "hv_idcard_").string();
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(privatePrefix, 0) == 0 && line.size() == privatePrefix.size() + 6)
                line = "ReadBaseInfosPhoto 0 <private folder>";
            calls.push_back(line);
        }
        return calls;
    }
    void ClearCalls() { fs::remove(m_folder / "calls.txt"); }

    std::string Answer(const std::string& request)
    {
        const std::optional<std::string> answer = m_service.HandleNativeServiceRequestUtf8(request);
        EXPECT_TRUE(answer.has_value()) << request;
        return answer.value_or("<no answer>");
    }

    ScratchFolder m_scratch;
    const fs::path m_folder = m_scratch.Path();
    const fs::path m_pictureRoot;
    DlopenLibraryLoader m_loader;
    HvIdCardReader m_reader;
    RecordingMessageBox m_boxes;
    int m_exits = 0;
    HvIdCardService m_service;
};

} // namespace id_card_fixture
