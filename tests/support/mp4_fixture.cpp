/*
 * Turns MP4 bytes into a tree of Box values that tests can edit and write back, and runs ffmpeg
 * and ffprobe to make and inspect real clips. ParseBoxes reads each box's big-endian size and
 * four-character type, and descends only into the listed container types. Serialize writes sizes
 * computed from the current contents rather than the parsed ones, so edited payloads or children
 * stay consistent. FindAll returns pointers into the tree, which the chunk-offset helpers use to
 * rewrite stco and co64 tables in place.
 */
#include "support/mp4_fixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>
#include <sys/wait.h>

#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Only these types get children; every other box keeps its bytes as an opaque payload, even one
// whose format nests further boxes.
const std::set<std::string> kContainers = {"moov", "trak", "mdia", "minf", "stbl"};

// Big-endian read of `width` bytes from `at`, e.g. bytes 00 00 01 0A with width 4 give 266.
// bytes.at throws std::out_of_range when the read runs past the end.
uint64_t Get(const std::string& bytes, size_t at, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | uint8_t(bytes.at(at + i));
    return value;
}

// Parses the boxes in [begin, end). A trailing remainder shorter than an 8-byte header is dropped
// without error.
std::vector<Box> ParseRange(const std::string& bytes, size_t begin, size_t end)
{
    std::vector<Box> boxes;
    while (end - begin >= 8) {
        Box box;
        uint64_t size = Get(bytes, begin, 4);
        box.type = bytes.substr(begin + 4, 4);
        size_t header = 8;
        // A size field of 1 means a 64-bit size follows the type, making the header 16 bytes.
        if (size == 1) {
            size = Get(bytes, begin + 8, 8);
            header = 16;
            box.largeSize = true;
        } else if (size == 0) {
            // A size field of 0 means the box runs to the end of the enclosing range.
            size = end - begin;
        }
        // Rejecting sizes below the header guarantees the loop advances, and capping at end -
        // begin keeps every box inside its parent's span.
        if (size < header || size > end - begin)
            throw std::runtime_error("bad box " + box.type);
        if (kContainers.count(box.type)) {
            box.container = true;
            box.children = ParseRange(bytes, begin + header, begin + size);
        } else {
            box.payload = bytes.substr(begin + header, size - header);
        }
        boxes.push_back(std::move(box));
        begin += size;
    }
    return boxes;
}

} // namespace

Box Box::Leaf(std::string type, std::string payload)
{
    Box box;
    box.type = std::move(type);
    box.payload = std::move(payload);
    return box;
}

Box Box::Container(std::string type, std::vector<Box> children)
{
    Box box;
    box.type = std::move(type);
    box.container = true;
    box.children = std::move(children);
    return box;
}

// Computed from the contents, not the size field read: a leaf with a 10-byte payload gives 18, and
// a container of two such leaves gives 8 + 18 + 18 = 44.
uint64_t Box::Size() const
{
    uint64_t size = largeSize ? 16 : 8;
    if (!container)
        return size + payload.size();
    for (const Box& child : children)
        size += child.Size();
    return size;
}

std::string Be32(uint32_t value)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

std::string Be64(uint64_t value)
{
    return Be32(uint32_t(value >> 32)) + Be32(uint32_t(value));
}

std::vector<Box> ParseBoxes(const std::string& bytes)
{
    return ParseRange(bytes, 0, bytes.size());
}

std::string Serialize(const Box& box)
{
    // A box parsed with size 0 is written back with an explicit size. Without largeSize the size
    // is truncated to 32 bits.
    std::string out = box.largeSize ? Be32(1) + box.type + Be64(box.Size()) : Be32(uint32_t(box.Size())) + box.type;
    if (!box.container)
        return out + box.payload;
    return out + Serialize(box.children);
}

std::string Serialize(const std::vector<Box>& boxes)
{
    std::string out;
    for (const Box& box : boxes)
        out += Serialize(box);
    return out;
}

// Each matching box comes before its own matches. The pointers become invalid once any of those
// vectors grows or shrinks.
std::vector<Box*> FindAll(std::vector<Box>& boxes, const std::string& type)
{
    std::vector<Box*> found;
    for (Box& box : boxes) {
        if (box.type == type)
            found.push_back(&box);
        if (box.container)
            for (Box* inner : FindAll(box.children, type))
                found.push_back(inner);
    }
    return found;
}

// The version/flags word is written as zero, then the count, then one 4- or 8-byte entry per
// offset.
std::string ChunkTable(const std::vector<uint64_t>& offsets, bool wide)
{
    std::string out = Be32(0) + Be32(uint32_t(offsets.size()));
    for (uint64_t offset : offsets)
        out += wide ? Be64(offset) : Be32(uint32_t(offset));
    return out;
}

std::vector<uint64_t> ChunkOffsets(const Box& table)
{
    // The count is read at payload offset 4 and the entries from offset 8; a payload shorter than
    // the count implies makes Get throw.
    const int width = table.type == "co64" ? 8 : 4;
    std::vector<uint64_t> offsets(Get(table.payload, 4, 4));
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = Get(table.payload, 8 + width * i, width);
    return offsets;
}

void SetChunkOffsets(Box& table, const std::vector<uint64_t>& offsets)
{
    table.payload = ChunkTable(offsets, table.type == "co64");
}

void ShiftChunkOffsets(std::vector<Box>& boxes, int64_t delta)
{
    // A negative delta converts to a large unsigned value, so the wrapping sum subtracts. stco
    // entries are then cut to 32 bits when written.
    for (const char* type : {"stco", "co64"}) {
        for (Box* table : FindAll(boxes, type)) {
            std::vector<uint64_t> offsets = ChunkOffsets(*table);
            for (uint64_t& offset : offsets)
                offset += delta;
            SetChunkOffsets(*table, offsets);
        }
    }
}

int Run(const std::string& command)
{
    // A command ended by a signal, or not run at all, gives -1.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single-quotes the path for the shell; each embedded quote becomes '\'' so that a'b turns into
// 'a'\''b'.
std::string Quote(const fs::path& path)
{
    std::string quoted = "'";
    for (char c : path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool MakeClip(const fs::path& path, bool fastStart)
{
    // True only when ffmpeg exits with 0. +faststart places the moov index before the media data.
    return Run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25 "
               "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 2 -c:v mpeg4 -c:a aac -shortest " +
               std::string(fastStart ? "-movflags +faststart " : "") + Quote(path)) == 0;
}

std::string ProbeStreamsAndPackets(const fs::path& path)
{
    // 2>&1 puts any ffprobe error text into the returned string alongside the listing.
    return CommandOutput("ffprobe -v error -show_data_hash CRC32 -of compact -show_entries "
                         "stream=index,codec_name,codec_type,width,height,sample_rate,channels,nb_frames,duration_ts:"
                         "packet=stream_index,pts,dts,duration,size,flags,data_hash " +
                         Quote(path) + " 2>&1");
}

// Reads only box headers. A size of 0, or any other value under 8, records that type and then
// stops the walk.
std::vector<std::string> TopLevelTypes(const fs::path& path)
{
    const std::string bytes = ReadFile(path);
    std::vector<std::string> types;
    size_t at = 0;
    while (bytes.size() - at >= 8) {
        uint64_t size = Get(bytes, at, 4);
        types.push_back(bytes.substr(at + 4, 4));
        if (size == 1)
            size = Get(bytes, at + 8, 8);
        if (size < 8)
            break;
        at += size;
    }
    return types;
}
