// The tour's samples, made by the real office suite and ffmpeg into a folder of the test's own, and
// served by the stand-in from its shared folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

#include "standin/standin_samples.h"
#include "standin/standin_server.h"

namespace fs = std::filesystem;

namespace {

std::string Head(const fs::path& file, std::size_t length)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

// The legacy Office formats are compound files; an MP4 starts with its file type box.
const std::string kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

TEST(StandinSamples, MakesTheLegacyOfficeFilesAndTheClipOnceAndKeepsThem)
{
    const fs::path folder = fs::temp_directory_path() / ("hv_samples_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    StandinSamples samples(folder);

    const struct {
        const char* name;
        std::string head;
        std::size_t offset;
    } cases[] = {{"sample.doc", kCompoundFile, 0},
                 {"sample.xls", kCompoundFile, 0},
                 {"sample.ppt", kCompoundFile, 0},
                 {"sample.mp4", "ftyp", 4}};
    for (const auto& c : cases) {
        const fs::path file = samples.Get(c.name);
        ASSERT_EQ(file, folder / c.name) << c.name;
        EXPECT_EQ(Head(file, c.offset + c.head.size()).substr(c.offset), c.head) << c.name;
    }
    EXPECT_GT(fs::file_size(folder / "sample.mp4"), 16u << 20) << "a large clip";
    // Only the samples are left in the folder: the suite's profile and the half-made files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);

    // Kept: asked again, the same file comes back unchanged.
    const auto written = fs::last_write_time(folder / "sample.doc");
    EXPECT_EQ(samples.Get("sample.doc"), folder / "sample.doc");
    EXPECT_EQ(fs::last_write_time(folder / "sample.doc"), written);
    EXPECT_TRUE(samples.Get("sample.exe").empty());
    fs::remove_all(folder);
}

TEST(StandinSamples, TheStandinServesTheSamplesWithTheirTypes)
{
    StandinServer server;
    ASSERT_TRUE(server.Start(0));
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(std::chrono::minutes(10));
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"sample.doc", "application/msword"}, {"sample.xls", "application/vnd.ms-excel"}}) {
        const auto reply = client.Get("/tour/samples/" + name);
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->status, 200) << name;
        EXPECT_EQ(reply->get_header_value("Content-Type"), type);
        EXPECT_EQ(reply->body.substr(0, 8), kCompoundFile) << name;
    }
}

} // namespace
