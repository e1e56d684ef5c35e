/*
 * Checks CreateTempFileName in the fixture's scratch folder. It creates an empty file named after
 * the first three letters of the prefix, followed by a hex number of one to four digits and
 * ".tmp". It never reuses an existing name and returns empty text when the folder is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>

#include "platform/temp_file_name.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

class TempFileNameTest : public ::testing::Test {
protected:
    ScratchFolder m_scratch;
    const fs::path dir = m_scratch.Path();
};

TEST_F(TempFileNameTest, CreatesEmptyDistinctFilesWithThreeLetterPrefixAndHexNumber)
{
    std::set<std::string> seen;
    // There are 200 calls in one folder, and the set must end with 200 paths, so no name repeats.
    for (int i = 0; i < 200; ++i) {
        const std::string path = CreateTempFileName(dir.string(), "pkmXYZ");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), std::regex("pkm[0-9A-F]{1,4}\\.tmp"))) << path;
        EXPECT_EQ(fs::file_size(path), 0u);
        seen.insert(path);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST_F(TempFileNameTest, NeverReusesAnExistingFile)
{
    // Occupy a run of names; each new name must avoid them and leave them untouched.
    for (int i = 0; i < 50; ++i) {
        const std::string path = CreateTempFileName(dir.string(), "abc");
        // Each taken file holds four bytes. A later call that reused one would cut it to zero, and
        // the count of four-byte files would fall below 50.
        std::ofstream(path) << "keep";
    }
    const std::string fresh = CreateTempFileName(dir.string(), "abc");
    EXPECT_EQ(fs::file_size(fresh), 0u);
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        kept += fs::file_size(entry.path()) == 4;
    EXPECT_EQ(kept, 50u);
}

TEST_F(TempFileNameTest, MissingFolderGivesEmptyText)
{
    EXPECT_EQ(CreateTempFileName((dir / "missing").string(), "pkm"), "");
}
