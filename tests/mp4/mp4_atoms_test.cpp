/*
 * Tests the MP4 atom walker and the chunk-offset rewriter on atoms built with the fixture's Box
 * helpers. WalkAtoms gets raw buffers and must hand each whole atom to the visitor, returning -1
 * on a size that is below its header or runs past the buffer, and the visitor's own result when
 * that is nonzero. RewriteMoovOffsets gets a serialized moov index and adds the index size to
 * every stco and co64 entry at or past movesFrom. When a 32-bit entry would overflow, it turns
 * every stco into co64 and shifts by the grown size. The rewritten bytes are parsed back to read
 * the new tables, and too-deep nesting or tables whose count does not fit their payload must be
 * rejected.
 */
#include <gtest/gtest.h>

#include "support/mp4_fixture.h"
#include "transfer/hv_mp4_atoms.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A chunk offset table: wide makes a co64 with 64-bit entries, otherwise an stco with 32-bit
// entries.
Box Table(const std::vector<uint64_t>& offsets, bool wide)
{
    return Box::Leaf(wide ? "co64" : "stco", ChunkTable(offsets, wide));
}

// moov > trak > mdia > minf > stbl > tables, beside an mvhd so the index is not only tables.
Box Track(std::vector<Box> tables, bool largeStbl = false)
{
    Box stbl = Box::Container("stbl", std::move(tables));
    // Gives stbl a 64-bit size header, which the overflow test expects to survive the rewrite.
    stbl.largeSize = largeStbl;
    return Box::Container("trak", {Box::Container("mdia", {Box::Container("minf", {stbl})})});
}

// oldSize is the index size before the rewrite, and result is the rewriter's return code; the
// returned boxes are the rewritten bytes parsed again.
std::vector<Box> RewriteAndParse(const Box& moov, size_t& oldSize, int& result, uint64_t movesFrom = 0)
{
    std::vector<uint8_t> index = Bytes(Serialize(moov));
    oldSize = index.size();
    result = RewriteMoovOffsets(index, movesFrom);
    return ParseBoxes(std::string(index.begin(), index.end()));
}

struct WalkCase {
    const char* name;
    std::string buffer;
    int result;
    std::vector<std::string> visited; // type and data size of each atom handed to the visitor
};

class WalkAtomsTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkAtomsTest, VisitsWholeAtomsAndRejectsMalformedOnes)
{
    std::vector<uint8_t> buffer = Bytes(GetParam().buffer);
    std::vector<std::string> visited;
    // Records the four type bytes of the header and the data size, and returns -7 on "stop" so
    // that a visitor's failure must end the walk and come back as the walk's result.
    const int result = WalkAtoms(buffer.data(), buffer.size(), [&](const Mp4Atom& atom) {
        visited.push_back(std::string(reinterpret_cast<const char*>(atom.header) + 4, 4) + ":" +
                          std::to_string(atom.dataSize));
        return atom.type == Mp4Type("stop") ? -7 : 0;
    });
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(visited, GetParam().visited);
}

// Sizes count the header: Be32(10) on "abcd" leaves 2 data bytes, and the 3 bytes after the second
// atom are too short for a header and are skipped. A size of 0 runs to the end of the buffer (5
// bytes). A size of 1 reads a 64-bit size after the type, so 18 minus the 16-byte header leaves 2.
// Sizes 7 and 15 fall below their 8- and 16-byte headers.
INSTANTIATE_TEST_SUITE_P(
    Buffers, WalkAtomsTest,
    ::testing::Values(
        WalkCase{"TwoAtomsAndShortTail", Be32(10) + "abcd" + "xy" + Be32(8) + "efgh" + "123", 0, {"abcd:2", "efgh:0"}},
        WalkCase{"SizeZeroReachesTheEnd", Be32(9) + "abcd" + "x" + Be32(0) + "last" + "12345", 0, {"abcd:1", "last:5"}},
        WalkCase{"SixtyFourBitSize", Be32(1) + "big " + Be64(18) + "zz", 0, {"big :2"}},
        WalkCase{"SixtyFourBitSizeWithoutRoom", Be32(1) + "big " + "1234", -1, {}},
        WalkCase{"SizeBelowHeader", Be32(7) + "tiny", -1, {}},
        WalkCase{"SixtyFourBitSizeBelowHeader", Be32(1) + "big " + Be64(15), -1, {}},
        WalkCase{"SizeBeyondBuffer", Be32(20) + "long" + "1234", -1, {}},
        WalkCase{"VisitorFailureStops", Be32(8) + "stop" + Be32(8) + "next", -7, {"stop:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every entry moves by the whole index size because the index will sit in front of the media; 1 <<
// 33 checks that co64 entries beyond 32 bits move too.
TEST(RewriteMoovOffsets, MovesEveryTableInPlaceByTheIndexSize)
{
    const Box moov =
        Box::Container("moov", {Box::Leaf("mvhd", std::string(100, '\0')), Track({Table({100, 200}, false)}),
                                Track({Table({300, uint64_t(1) << 33}, true)})});
    size_t size = 0;
    int result = 0;
    std::vector<Box> rewritten = RewriteAndParse(moov, size, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(Serialize(rewritten).size(), size);
    EXPECT_EQ(ChunkOffsets(*FindAll(rewritten, "stco").at(0)), (std::vector<uint64_t>{100 + size, 200 + size}));
    EXPECT_EQ(ChunkOffsets(*FindAll(rewritten, "co64").at(0)),
              (std::vector<uint64_t>{300 + size, (uint64_t(1) << 33) + size}));
}

TEST(RewriteMoovOffsets, OverflowConvertsEveryStcoAndMovesEveryTableByTheNewSize)
{
    Box slack = Table({50}, false);
    // The table counts one entry but carries four more bytes, so its payload is longer than its
    // count needs.
    slack.payload += Be32(0xDEADBEEF); // room for one more entry than it counts
    const Box moov = Box::Container(
        "moov", {Box::Leaf("mvhd", std::string(100, '\0')), Track({Table({0xFFFFFFFFu - 10, 16}, false)}),
                 Track({Table({(uint64_t(1) << 32) + 5, 40}, true)}), Track({slack}, true)});
    size_t oldSize = 0;
    int result = 0;
    std::vector<Box> rewritten = RewriteAndParse(moov, oldSize, result);
    ASSERT_EQ(result, 0);

    // Two counted entries grow by 4 bytes each; the slack table is rewritten to its count.
    const uint64_t newSize = oldSize + 8;
    ASSERT_EQ(rewritten.size(), 1u);
    EXPECT_EQ(rewritten[0].Size(), newSize);
    EXPECT_TRUE(FindAll(rewritten, "stco").empty());
    const std::vector<Box*> tables = FindAll(rewritten, "co64");
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(ChunkOffsets(*tables[0]), (std::vector<uint64_t>{0xFFFFFFFFu - 10 + newSize, 16 + newSize}));
    // A table that was 64-bit already moves by the new size too, not by the old one.
    EXPECT_EQ(ChunkOffsets(*tables[1]), (std::vector<uint64_t>{(uint64_t(1) << 32) + 5 + newSize, 40 + newSize}));
    // The slack table keeps only its counted entry, 50, moved by the new size.
    EXPECT_EQ(ChunkOffsets(*tables[2]), (std::vector<uint64_t>{50 + newSize}));
    EXPECT_TRUE(FindAll(rewritten, "stbl").at(2)->largeSize);
}

// Media in front of the place the index moves to stays where it is, also when the index grows.
TEST(RewriteMoovOffsets, OffsetsInFrontOfTheIndexPlaceStay)
{
    const Box moov = Box::Container(
        "moov", {Track({Table({10, 999, 1000, 5000}, false)}), Track({Table({20, 1000 + (uint64_t(1) << 33)}, true)})});
    size_t size = 0;
    int result = 0;
    // movesFrom is 1000: entries below it (10, 999, 20) stay, and entries at or past it move.
    std::vector<Box> rewritten = RewriteAndParse(moov, size, result, 1000);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ChunkOffsets(*FindAll(rewritten, "stco").at(0)),
              (std::vector<uint64_t>{10, 999, 1000 + size, 5000 + size}));
    EXPECT_EQ(ChunkOffsets(*FindAll(rewritten, "co64").at(0)),
              (std::vector<uint64_t>{20, 1000 + (uint64_t(1) << 33) + size}));

    // An entry that stays never overflows; one that moves does, and then every table moves by the
    // new size while the entries in front stay.
    const Box grows =
        Box::Container("moov", {Track({Table({0xFFFFFFF0u, 2000}, false)}), Track({Table({30, 0xFFFFFFF0u}, false)})});
    // Every entry lies below 0xFFFFFFF1, so nothing moves, nothing overflows and both tables stay
    // stco.
    std::vector<Box> stays = RewriteAndParse(grows, size, result, 0xFFFFFFF1u);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(FindAll(stays, "stco").size(), 2u);
    std::vector<Box> upgraded = RewriteAndParse(grows, size, result, 1000);
    ASSERT_EQ(result, 0);
    // With movesFrom at 1000, 0xFFFFFFF0 plus the size overflows, so all four entries become
    // 64-bit at 4 extra bytes each.
    const uint64_t newSize = size + 16;
    const std::vector<Box*> tables = FindAll(upgraded, "co64");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(ChunkOffsets(*tables[0]), (std::vector<uint64_t>{0xFFFFFFF0u + newSize, 2000 + newSize}));
    // 30 lies in front of movesFrom and stays, even though its table was widened.
    EXPECT_EQ(ChunkOffsets(*tables[1]), (std::vector<uint64_t>{30, 0xFFFFFFF0u + newSize}));
}

struct IndexCase {
    const char* name;
    Box moov;
    int result;
};

// Counts moov as well: one stbl holding the table, containers - 2 wrapping stbl, then moov, for
// containers in all.
Box Nested(int containers)
{
    Box box = Box::Container("stbl", {Table({1}, false)});
    for (int i = 2; i < containers; ++i)
        box = Box::Container("stbl", {box});
    return Box::Container("moov", {box});
}

class RewriteIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(RewriteIndexTest, AcceptsOrRejects)
{
    std::vector<uint8_t> index = Bytes(Serialize(GetParam().moov));
    EXPECT_EQ(RewriteMoovOffsets(index), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, RewriteIndexTest,
    ::testing::Values(
        IndexCase{"TenNestedContainers", Nested(10), 0}, IndexCase{"ElevenNestedContainers", Nested(11), -1},
        IndexCase{"StcoCountTooBig", Box::Container("moov", {Box::Leaf("stco", Be32(0) + Be32(3) + Be32(1))}), -1},
        IndexCase{"StcoTooSmall", Box::Container("moov", {Box::Leaf("stco", Be32(0))}), -1},
        IndexCase{"Co64CountTooBig", Box::Container("moov", {Box::Leaf("co64", Be32(0) + Be32(1) + Be32(1))}), -1},
        IndexCase{"Co64TooSmall", Box::Container("moov", {Box::Leaf("co64", "")}), -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
