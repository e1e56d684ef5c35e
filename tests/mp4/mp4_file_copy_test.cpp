/*
 * Tests the byte-range copier and the pending output. The copier takes byte ranges from an input
 * descriptor and appends them to an output descriptor. The pending output writes under a temporary
 * name and takes its final name only when committed. The copier cases run twice, once with a plain
 * output and once with O_APPEND. Input bytes come from a fixed seed, so each expected result can
 * be built by slicing the same string.
 */
#include <gtest/gtest.h>

#include <random>

#include <fcntl.h>

#include "support/mp4_fixture.h"
#include "support/scratch_folder.h"
#include "transfer/hv_mp4_file_copy.h"

namespace fs = std::filesystem;

namespace {

// Seed 7 is fixed, so two calls of the same size give the same bytes. Each char keeps the low 8
// bits of a 32-bit draw.
std::string RandomBytes(size_t size)
{
    std::string bytes(size, '\0');
    std::mt19937 random(7);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

struct CopyCase {
    const char* name;
    int outputFlags; // an output in append mode refuses spliced data
};

class Mp4RangeCopierTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(Mp4RangeCopierTest, AppendsTheRangesInOrder)
{
    ScratchFolder dir;
    const std::string data = RandomBytes(3 << 20); // more than one pipe's worth
    WriteFile(dir / "in", data);
    Mp4Fd in(::open((dir / "in").c_str(), O_RDONLY));
    Mp4Fd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | GetParam().outputFlags, 0600));
    ASSERT_GE(in.get(), 0);
    ASSERT_GE(out.get(), 0);

    Mp4RangeCopier copier(in.get(), out.get(), "in", "out");
    ASSERT_TRUE(copier.Copy(0, 5));
    // Offset 17 plus length 2,621,443 ends at byte 2,621,460, well inside the 3,145,728-byte
    // input.
    ASSERT_TRUE(copier.Copy(17, (5 << 19) + 3));
    // A zero-length range succeeds and adds nothing to the output.
    ASSERT_TRUE(copier.Copy(9, 0));
    // This writes straight to the descriptor between copies, so the copier's next range must land
    // after "tail".
    ASSERT_TRUE(Mp4WriteAll(out.get(), "tail", 4));
    ASSERT_TRUE(copier.Copy(data.size() - 1, 1));
    // Closes the output before it is read back.
    out.reset();

    EXPECT_TRUE(ReadFile(dir / "out") == data.substr(0, 5) + data.substr(17, (5 << 19) + 3) + "tail" + data.back());
}

INSTANTIATE_TEST_SUITE_P(Outputs, Mp4RangeCopierTest,
                         ::testing::Values(CopyCase{"Spliced", 0}, CopyCase{"ThroughTheBuffer", O_APPEND}),
                         [](const auto& info) { return std::string(info.param.name); });

// 500 + 501 = 1001 is one byte past the 1000-byte input. Both output modes must refuse it, and
// both share the one input descriptor.
TEST(Mp4RangeCopier, RangeBeyondTheEndOfTheInputFails)
{
    ScratchFolder dir;
    WriteFile(dir / "in", RandomBytes(1000));
    Mp4Fd in(::open((dir / "in").c_str(), O_RDONLY));
    for (int flags : {0, O_APPEND}) {
        Mp4Fd out(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | flags, 0600));
        Mp4RangeCopier copier(in.get(), out.get(), "in", "out");
        EXPECT_FALSE(copier.Copy(500, 501)) << flags;
    }
}

// While the output is open, the folder holds exactly one entry. Destroying it without Commit
// leaves the folder empty. Commit replaces an existing file and leaves only that one name behind.
TEST(Mp4PendingOutput, TakesItsNameOnlyOnCommit)
{
    ScratchFolder dir;
    {
        Mp4PendingOutput dropped((dir / "out.mp4").string());
        ASSERT_GE(dropped.fd(), 0);
        ASSERT_TRUE(Mp4WriteAll(dropped.fd(), "abc", 3));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    WriteFile(dir / "out.mp4", "old");
    Mp4PendingOutput kept((dir / "out.mp4").string());
    ASSERT_TRUE(Mp4WriteAll(kept.fd(), "new", 3));
    EXPECT_EQ(ReadFile(dir / "out.mp4"), "old");
    ASSERT_TRUE(kept.Commit());
    EXPECT_EQ(ReadFile(dir / "out.mp4"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// A missing parent folder gives a negative descriptor rather than an exception.
TEST(Mp4PendingOutput, MissingFolderGivesNoDescriptor)
{
    ScratchFolder dir;
    Mp4PendingOutput output((dir / "missing/out.mp4").string());
    EXPECT_LT(output.fd(), 0);
}

} // namespace
