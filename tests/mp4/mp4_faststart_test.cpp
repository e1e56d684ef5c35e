/*
 * Tests Mp4FastStart, which writes a copy of an MP4 whose index (moov) sits behind the media, with
 * the index moved in front of the media and the chunk offsets adjusted. The inputs are two clips
 * that ffmpeg makes once per run, edited with the Box helpers into unusual layouts, or small files
 * built from scratch. A written result is checked by its top-level atom order, by a stream and
 * packet listing that must match the input's, and, where the layout allows, byte for byte against
 * qt-faststart. A refused input must stay as it is with no file beside it. Further tests cover
 * copying across file systems, outputs that name the input, and replacing an existing output only
 * on success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include "support/mp4_fixture.h"
#include "support/scratch_folder.h"
#include "transfer/hv_mp4_faststart.h"

namespace fs = std::filesystem;

namespace {

// Clips made once per run by ffmpeg: the index at the end (its default) and in front.
struct Clips {
    // Lives as long as the static clips, so the generated files stay for the whole run.
    ScratchFolder dir;
    std::string indexAtEnd;
    std::string fastStart;
    Clips()
    {
        // Throws from the first TheClips call, so tests that need the clips fail instead of
        // running on empty strings.
        if (!MakeClip(dir / "end.mp4", false) || !MakeClip(dir / "front.mp4", true))
            throw std::runtime_error("ffmpeg could not make the test clips");
        indexAtEnd = ReadFile(dir / "end.mp4");
        fastStart = ReadFile(dir / "front.mp4");
    }
};

const Clips& TheClips()
{
    // Built on first use only, so ffmpeg runs once, and only when a test needs the clips.
    static const Clips clips;
    return clips;
}

// A fresh parse on each call, so each helper can edit its own copy.
std::vector<Box> IndexAtEndBoxes()
{
    return ParseBoxes(TheClips().indexAtEnd);
}

// ffmpeg reserves 8 bytes ("free") in front of the media data for a 64-bit size.
std::string WithLargeMdatHeader()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    // The 8-byte free in front of mdat is dropped and mdat's header grows by 8, so the media
    // payload keeps its file offset and no chunk offset has to change.
    for (size_t i = 0; i + 1 < boxes.size(); ++i) {
        if (boxes[i].type == "free" && boxes[i].Size() == 8 && boxes[i + 1].type == "mdat") {
            boxes[i + 1].largeSize = true;
            boxes.erase(boxes.begin() + i);
            return Serialize(boxes);
        }
    }
    throw std::runtime_error("no reserved 8 bytes in front of mdat");
}

std::string WithAudioTableIn64Bits()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    // The second stco table, rewritten as co64 with the same offsets.
    Box* table = FindAll(boxes, "stco").at(1);
    const std::vector<uint64_t> offsets = ChunkOffsets(*table);
    table->type = "co64";
    SetChunkOffsets(*table, offsets);
    return Serialize(boxes);
}

std::string WithAtomBeforeFileType()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    const Box front = Box::Leaf("free", std::string(24, 'x'));
    // The free atom is 32 bytes (24 plus its header), and all media moves that far, so every
    // offset grows by 32.
    ShiftChunkOffsets(boxes, int64_t(front.Size()));
    boxes.insert(boxes.begin(), front);
    return Serialize(boxes);
}

// The media split at a chunk: its first part in front of the file-type atom, the rest behind it.
std::string WithMediaBeforeFileType()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    const auto find = [&](const char* type) {
        return std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.type == type; });
    };
    const Box ftyp = *find("ftyp");
    const Box mdat = *find("mdat");
    // The file offset of mdat's payload, which assumes the layout ftyp, free, mdat and an 8-byte
    // mdat header.
    const uint64_t payloadStart = ftyp.Size() + find("free")->Size() + 8;
    std::vector<uint64_t> starts;
    for (const char* type : {"stco", "co64"}) {
        for (Box* table : FindAll(boxes, type)) {
            for (uint64_t offset : ChunkOffsets(*table))
                starts.push_back(offset - payloadStart);
        }
    }
    std::sort(starts.begin(), starts.end());
    // The median chunk start, relative to the payload, so the split lies on a chunk boundary and
    // both parts hold chunks.
    const uint64_t split = starts.at(starts.size() / 2);
    // Only the first part moves: it now starts right behind its own 8-byte header.
    for (const char* type : {"stco", "co64"}) {
        for (Box* table : FindAll(boxes, type)) {
            std::vector<uint64_t> offsets = ChunkOffsets(*table);
            for (uint64_t& offset : offsets) {
                // A chunk in the first part now lies at its payload offset plus the new 8-byte
                // header. The rest keep their offsets because 8 bytes of header, split bytes and
                // ftyp end where ftyp, the 8-byte free and the old header ended.
                if (offset - payloadStart < split)
                    offset = offset - payloadStart + 8;
            }
            SetChunkOffsets(*table, offsets);
        }
    }
    return Serialize({Box::Leaf("mdat", mdat.payload.substr(0, split)), ftyp,
                      Box::Leaf("mdat", mdat.payload.substr(split)), *find("moov")});
}

std::string WithoutFileType()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    // Renames the file-type atom to free, so the output is expected to start with moov.
    boxes.at(0).type = "free";
    return Serialize(boxes);
}

std::string WithFreeAtomsBehindIndex()
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    // A 16-byte and an empty free atom behind the index, which the output must drop.
    boxes.push_back(Box::Leaf("free", std::string(16, '\0')));
    boxes.push_back(Box::Leaf("free", ""));
    return Serialize(boxes);
}

std::string WithMdatSizeZero()
{
    std::string bytes;
    for (const Box& box : IndexAtEndBoxes())
        bytes += box.type == "mdat" ? Be32(0) + "mdat" + box.payload : Serialize(box);
    return bytes;
}

std::string WithFirstStcoCount(uint32_t count)
{
    std::vector<Box> boxes = IndexAtEndBoxes();
    // Bytes 4 to 7 of the payload hold the entry count, after the version and flags.
    FindAll(boxes, "stco").at(0)->payload.replace(4, 4, Be32(count));
    return Serialize(boxes);
}

// ftyp, a little media data, then the given index.
std::string Synthetic(const Box& moov, size_t ftypPayload = 16)
{
    // With the default 16-byte payload, ftyp takes 24 bytes and the mdat header 8 more, so the 'm'
    // bytes span offsets 32 to 95.
    return Serialize({Box::Leaf("ftyp", std::string(ftypPayload, 'f')), Box::Leaf("mdat", std::string(64, 'm')), moov});
}

Box NestedIndex(int containers)
{
    // The one entry, 40, points inside the 'm' bytes of Synthetic.
    Box box = Box::Container("stbl", {Box::Leaf("stco", ChunkTable({40}, false))});
    for (int i = 2; i < containers; ++i)
        box = Box::Container("stbl", {box});
    return Box::Container("moov", {box});
}

std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Sorted, so directory order does not matter when lists are compared.
    std::sort(names.begin(), names.end());
    return names;
}

struct RewriteCase {
    const char* name;
    std::function<std::string()> input;
    std::vector<std::string> topLevel; // of the output
    bool sameAsQtFaststart;            // byte for byte, where that tool handles the layout right
};

// Prints only the name, so a failing parameter shows its name and not the parameter's bytes.
void PrintTo(const RewriteCase& rewrite, std::ostream* out)
{
    *out << rewrite.name;
}

class Mp4FastStartRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(Mp4FastStartRewrite, IndexComesFirstAndThePacketsStayTheSame)
{
    ScratchFolder dir;
    const std::string input = GetParam().input();
    WriteFile(dir / "in.mp4", input);

    ASSERT_EQ(Mp4FastStart((dir / "in.mp4").string(), (dir / "out.mp4").string()), kMp4FastStartWritten);

    // Only out.mp4 is added, so no temporary file may remain after a success.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"in.mp4", "out.mp4"}));
    EXPECT_EQ(ReadFile(dir / "in.mp4"), input);
    EXPECT_EQ(TopLevelTypes(dir / "out.mp4"), GetParam().topLevel);
    const std::string before = ProbeStreamsAndPackets(dir / "in.mp4");
    // The input must list packets of a second stream, so an empty or one-stream listing cannot
    // make the comparison pass.
    ASSERT_NE(before.find("packet|stream_index=1"), std::string::npos) << before;
    EXPECT_EQ(ProbeStreamsAndPackets(dir / "out.mp4"), before);
    if (GetParam().sameAsQtFaststart) {
        ASSERT_EQ(::Run("qt-faststart " + Quote(dir / "in.mp4") + " " + Quote(dir / "reference.mp4") + " >/dev/null"),
                  0);
        // == inside EXPECT_TRUE, so a mismatch reports no file contents.
        EXPECT_TRUE(ReadFile(dir / "out.mp4") == ReadFile(dir / "reference.mp4"));
    }
}

// Whether the 8-byte free is absorbed (64-bit mdat size) or a renamed atom precedes moov, the
// index lands right behind the leading atoms. Only layouts with something before ftyp are not
// compared with qt-faststart.
INSTANTIATE_TEST_SUITE_P(
    Clips, Mp4FastStartRewrite,
    ::testing::Values(
        RewriteCase{"IndexAtEnd", [] { return TheClips().indexAtEnd; }, {"ftyp", "moov", "free", "mdat"}, true},
        RewriteCase{"AudioTableIn64Bits", WithAudioTableIn64Bits, {"ftyp", "moov", "free", "mdat"}, true},
        RewriteCase{"FreeAtomsBehindIndexAreDropped", WithFreeAtomsBehindIndex, {"ftyp", "moov", "free", "mdat"}, true},
        RewriteCase{"SixtyFourBitMdatSize", WithLargeMdatHeader, {"ftyp", "moov", "mdat"}, true},
        RewriteCase{"NoFileTypeAtom", WithoutFileType, {"moov", "free", "free", "mdat"}, true},
        RewriteCase{
            "AtomBeforeFileTypeIsKept", WithAtomBeforeFileType, {"free", "ftyp", "moov", "free", "mdat"}, false},
        RewriteCase{"MediaBeforeFileTypeStays", WithMediaBeforeFileType, {"mdat", "ftyp", "moov", "mdat"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::function<std::string()> input;
    Mp4FastStartResult result;
};

void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    *out << refused.name;
}

class Mp4FastStartRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Mp4FastStartRefused, LeavesNoOutputAndTheInputAlone)
{
    ScratchFolder dir;
    const std::string input = GetParam().input();
    WriteFile(dir / "in.mp4", input);

    // Refusal is kMp4FastStartNothingToDo for files it leaves unchanged and kMp4FastStartFailed
    // for damaged or unsupported ones.
    EXPECT_EQ(Mp4FastStart((dir / "in.mp4").string(), (dir / "out.mp4").string()), GetParam().result);

    // No output and no temporary file are left.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"in.mp4"});
    EXPECT_EQ(ReadFile(dir / "in.mp4"), input);
}

// Nothing to do: already fast-start, unknown leading bytes or trailing atoms, mdat of size 0, not
// an MP4, or too short. Failed: truncated files, an oversized count, eleven containers, a
// 0x100001-byte ftyp (payload 0x100001 - 8 plus its header), a compressed index or an index with
// no content.
INSTANTIATE_TEST_SUITE_P(
    Files, Mp4FastStartRefused,
    ::testing::Values(
        RefusedCase{"AlreadyFastStart", [] { return TheClips().fastStart; }, kMp4FastStartNothingToDo},
        RefusedCase{"GarbageBeforeFileType", [] { return "not an atom at all" + TheClips().indexAtEnd; },
                    kMp4FastStartNothingToDo},
        RefusedCase{"UnknownAtomBehindIndex", [] { return TheClips().indexAtEnd + Serialize(Box::Leaf("abcd", "x")); },
                    kMp4FastStartNothingToDo},
        RefusedCase{"OtherAtomBetweenIndexAndFree",
                    [] {
                        return TheClips().indexAtEnd + Serialize({Box::Leaf("wide", ""), Box::Leaf("free", "")});
                    },
                    kMp4FastStartNothingToDo},
        RefusedCase{"MdatSizeZero", WithMdatSizeZero, kMp4FastStartNothingToDo},
        RefusedCase{"NotAnMp4", [] { return std::string("plain text, nothing like a movie\n"); },
                    kMp4FastStartNothingToDo},
        RefusedCase{"EmptyFile", [] { return std::string(); }, kMp4FastStartNothingToDo},
        RefusedCase{"ShorterThanOneAtom", [] { return std::string("ftyp\0\0", 6); }, kMp4FastStartNothingToDo},
        RefusedCase{"ShorterThanOneLargeAtom", [] { return Be32(1) + "mdat" + "1234"; }, kMp4FastStartNothingToDo},
        RefusedCase{"TruncatedInIndex",
                    [] { return TheClips().indexAtEnd.substr(0, TheClips().indexAtEnd.size() - 100); },
                    kMp4FastStartFailed},
        RefusedCase{"TruncatedInMediaData",
                    [] { return TheClips().indexAtEnd.substr(0, TheClips().indexAtEnd.size() / 2); },
                    kMp4FastStartFailed},
        RefusedCase{"TruncatedAtomHeader", [] { return TheClips().indexAtEnd + Be32(16); }, kMp4FastStartFailed},
        RefusedCase{"StcoCountTooBig", [] { return WithFirstStcoCount(0x10000000); }, kMp4FastStartFailed},
        RefusedCase{"ElevenNestedContainers", [] { return Synthetic(NestedIndex(11)); }, kMp4FastStartFailed},
        RefusedCase{"FileTypeAtomTooBig", [] { return Synthetic(NestedIndex(2), 0x100001 - 8); }, kMp4FastStartFailed},
        RefusedCase{"CompressedIndex",
                    [] { return Synthetic(Box::Container("moov", {Box::Leaf("cmov", std::string(32, 'z'))})); },
                    kMp4FastStartFailed},
        RefusedCase{"IndexTooSmall", [] { return Synthetic(Box::Container("moov", {})); }, kMp4FastStartFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp4FastStart, NestingUpToTenContainersIsRewritten)
{
    ScratchFolder dir;
    WriteFile(dir / "in.mp4", Synthetic(NestedIndex(10)));
    ASSERT_EQ(Mp4FastStart((dir / "in.mp4").string(), (dir / "out.mp4").string()), kMp4FastStartWritten);
    std::vector<Box> out = ParseBoxes(ReadFile(dir / "out.mp4"));
    ASSERT_EQ(out.at(1).type, "moov");
    // The media byte the table pointed at (offset 40 in the input) moved by the index size.
    const uint64_t moved = ChunkOffsets(*FindAll(out, "stco").at(0)).at(0);
    // out[1] is moov, so the media, and the byte at old offset 40, moved by moov's full size.
    EXPECT_EQ(moved, 40 + out[1].Size());
    // The new offset still points at a media byte.
    EXPECT_EQ(ReadFile(dir / "out.mp4").at(moved), 'm');
}

TEST(Mp4FastStart, CopiesAcrossFileSystems)
{
    // Between file systems the kernel will not copy file ranges; the copy goes through a buffer.
    std::error_code error;
    ASSERT_TRUE(fs::is_directory("/dev/shm", error)) << "the test needs the memory file system at /dev/shm";
    ScratchFolder memory("/dev/shm");
    ScratchFolder disk;
    // Zero-initialized so the device numbers are only compared after stat filled them.
    struct stat memoryStat {
    }, diskStat{};
    ASSERT_EQ(::stat(memory.Path().c_str(), &memoryStat), 0);
    ASSERT_EQ(::stat(disk.Path().c_str(), &diskStat), 0);
    // Different device numbers show the input and output lie on two file systems.
    ASSERT_NE(memoryStat.st_dev, diskStat.st_dev) << "/dev/shm and the temporary folder must be two file systems";
    WriteFile(memory / "in.mp4", TheClips().indexAtEnd);

    ASSERT_EQ(Mp4FastStart((memory / "in.mp4").string(), (disk / "out.mp4").string()), kMp4FastStartWritten);
    ASSERT_EQ(::Run("qt-faststart " + Quote(memory / "in.mp4") + " " + Quote(disk / "reference.mp4") + " >/dev/null"),
              0);
    // The copy through the buffer must give exactly what qt-faststart writes.
    EXPECT_TRUE(ReadFile(disk / "out.mp4") == ReadFile(disk / "reference.mp4"));
}

TEST(Mp4FastStart, SameFileUnderAnotherNameIsRefused)
{
    ScratchFolder dir;
    const std::string input = TheClips().indexAtEnd;
    WriteFile(dir / "in.mp4", input);
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "in.mp4", dir / "symlink.mp4");
    fs::create_hard_link(dir / "in.mp4", dir / "hardlink.mp4");

    // The same file by its own path, by a path through "..", by a symbolic link and by a hard
    // link: each must fail and leave the input as it was.
    for (const fs::path& output : {dir / "in.mp4", dir / "sub/../in.mp4", dir / "symlink.mp4", dir / "hardlink.mp4"}) {
        EXPECT_EQ(Mp4FastStart((dir / "in.mp4").string(), output.string()), kMp4FastStartFailed) << output;
        EXPECT_EQ(ReadFile(dir / "in.mp4"), input) << output;
    }
    // Nothing was created or removed.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"hardlink.mp4", "in.mp4", "sub", "symlink.mp4"}));
}

TEST(Mp4FastStart, FailureKeepsAnExistingOutputAndSuccessReplacesIt)
{
    ScratchFolder dir;
    // One byte short of the clip, so the run must fail.
    WriteFile(dir / "bad.mp4", TheClips().indexAtEnd.substr(0, TheClips().indexAtEnd.size() - 1));
    WriteFile(dir / "good.mp4", TheClips().indexAtEnd);
    WriteFile(dir / "out.mp4", "earlier contents");

    EXPECT_EQ(Mp4FastStart((dir / "bad.mp4").string(), (dir / "out.mp4").string()), kMp4FastStartFailed);
    // A failed run leaves the existing output untouched.
    EXPECT_EQ(ReadFile(dir / "out.mp4"), "earlier contents");

    EXPECT_EQ(Mp4FastStart((dir / "good.mp4").string(), (dir / "out.mp4").string()), kMp4FastStartWritten);
    EXPECT_EQ(TopLevelTypes(dir / "out.mp4").at(1), "moov");
    // The successful run replaced out.mp4 and left no temporary file behind.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"bad.mp4", "good.mp4", "out.mp4"}));
}

TEST(Mp4FastStart, MissingInputOrOutputFolderFails)
{
    ScratchFolder dir;
    WriteFile(dir / "in.mp4", TheClips().indexAtEnd);
    EXPECT_EQ(Mp4FastStart((dir / "missing.mp4").string(), (dir / "out.mp4").string()), kMp4FastStartFailed);
    // An output folder that does not exist fails too, and nothing is created.
    EXPECT_EQ(Mp4FastStart((dir / "in.mp4").string(), (dir / "no/such/folder.mp4").string()), kMp4FastStartFailed);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"in.mp4"});
}

} // namespace
