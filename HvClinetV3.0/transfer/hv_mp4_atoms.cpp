/*
 * Corrects the chunk offsets of an in-memory moov index that is to sit ahead of the media data.
 * RewriteMoovOffsets walks the index twice with one Mp4OffsetPass. The first walk validates every
 * stco and co64 table, counts stco entries and notes any 32-bit overflow; the second then moves
 * the entries in place. On overflow the index is instead copied into a larger buffer, with each
 * stco turned into co64 and each container size recomputed.
 */
#include "transfer/hv_mp4_atoms.h"

#include <cstdio>
#include <new>

namespace {

constexpr int kMaxNesting = 10;

// Only these containers are descended into on the way to the offset tables; other atoms are
// skipped, or copied whole when rebuilding.
bool IsIndexContainer(uint32_t type)
{
    return type == Mp4Type("moov") || type == Mp4Type("trak") || type == Mp4Type("mdia") || type == Mp4Type("minf") ||
           type == Mp4Type("stbl");
}

unsigned long long Ull(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

// Walks a container's data with `visitor`, counting the nesting in `depth`.
int WalkContainer(const Mp4Atom& atom, int& depth, const Mp4AtomVisitor& visitor)
{
    // depth is shared across the recursion and restored after each inner walk, so it counts the
    // current chain of nested containers, not their total.
    if (++depth > kMaxNesting) {
        std::fprintf(stderr, "atoms too deeply nested\n");
        return -1;
    }
    const int result = WalkAtoms(atom.data, atom.dataSize, visitor);
    --depth;
    return result;
}

} // namespace

uint32_t ReadBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t ReadBe64(const uint8_t* p)
{
    return uint64_t(ReadBe32(p)) << 32 | ReadBe32(p + 4);
}

void WriteBe32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

void WriteBe64(uint8_t* p, uint64_t value)
{
    WriteBe32(p, uint32_t(value >> 32));
    WriteBe32(p + 4, uint32_t(value));
}

int WalkAtoms(uint8_t* buffer, uint64_t length, const Mp4AtomVisitor& visitor)
{
    uint64_t position = 0;
    // position never passes length, because each atom's data is checked to fit before position
    // moves past it, so the subtraction cannot wrap; a tail shorter than 8 bytes is ignored.
    while (length - position >= 8) {
        Mp4Atom atom;
        atom.header = buffer + position;
        uint64_t size = ReadBe32(atom.header);
        atom.type = ReadBe32(atom.header + 4);
        position += 8;
        atom.headerSize = 8;
        if (size == 1) {
            if (length - position < 8) {
                std::fprintf(stderr, "not enough room for 64 bit atom size\n");
                return -1;
            }
            size = ReadBe64(buffer + position);
            position += 8;
            atom.headerSize = 16;
        } else if (size == 0) {
            // Size 0 stretches the atom to the end: with 92 bytes left after the header, size
            // becomes 100 and dataSize 92.
            size = 8 + (length - position);
        }
        // A size below its own header, say 4, would make dataSize wrap around.
        if (size < atom.headerSize) {
            std::fprintf(stderr, "atom size %llu too small\n", Ull(size));
            return -1;
        }
        atom.dataSize = size - atom.headerSize;
        if (atom.dataSize > length - position) {
            std::fprintf(stderr, "atom size %llu too big\n", Ull(size));
            return -1;
        }
        atom.data = buffer + position;
        const int result = visitor(atom);
        if (result < 0)
            return result;
        position += atom.dataSize;
    }
    return 0;
}

uint64_t MovedOffset(uint64_t offset, const Mp4OffsetPass& pass)
{
    // Example: with movesFrom 0 and a 5000-byte index, offset 40 becomes 5040.
    return offset < pass.movesFrom ? offset : offset + pass.indexSize;
}

int PatchStcoAtom(const Mp4Atom& atom, Mp4OffsetPass& pass)
{
    if (!pass.write)
        std::printf(" patching stco atom...\n");
    // The data is 4 bytes of version and flags, a 32-bit entry count, then 4-byte entries; the
    // count must fit in the bytes present.
    if (atom.dataSize < 8) {
        std::fprintf(stderr, "stco atom size %llu too small\n", Ull(atom.dataSize + atom.headerSize));
        return -1;
    }
    const uint64_t count = ReadBe32(atom.data + 4);
    if (count > (atom.dataSize - 8) / 4) {
        std::fprintf(stderr, "stco offset count %llu  too big\n", Ull(count));
        return -1;
    }
    // Counted only in the check pass, for the rebuild's size; every data byte after the 8-byte
    // head counts, including any beyond the entries.
    if (!pass.write) {
        pass.stcoEntries += count;
        pass.stcoTableBytes += atom.dataSize - 8;
    }
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t* entry = atom.data + 8 + 4 * i;
        const uint64_t moved = MovedOffset(ReadBe32(entry), pass);
        // The write pass is started only after the check found no overflow, so each moved value
        // then fits the 32-bit entry.
        if (!pass.write)
            pass.overflow = pass.overflow || moved > 0xFFFFFFFFu;
        else
            WriteBe32(entry, uint32_t(moved));
    }
    return 0;
}

int PatchCo64Atom(const Mp4Atom& atom, Mp4OffsetPass& pass)
{
    if (!pass.write)
        std::printf(" patching co64 atom...\n");
    if (atom.dataSize < 8) {
        std::fprintf(stderr, "co64 atom size %llu too small\n", Ull(atom.dataSize + atom.headerSize));
        return -1;
    }
    const uint64_t count = ReadBe32(atom.data + 4);
    if (count > (atom.dataSize - 8) / 8) {
        std::fprintf(stderr, "co64 offset count %llu too big\n", Ull(count));
        return -1;
    }
    for (uint64_t i = 0; pass.write && i < count; ++i) {
        uint8_t* entry = atom.data + 8 + 8 * i;
        WriteBe64(entry, MovedOffset(ReadBe64(entry), pass));
    }
    return 0;
}

int UpgradeStcoToCo64(const Mp4Atom& atom, const Mp4OffsetPass& pass, std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    const uint64_t count = ReadBe32(atom.data + 4);
    // Copies the header and the 8-byte head; the count was validated by the check walk that ran
    // first.
    out.insert(out.end(), atom.header, atom.data + 8);
    WriteBe32(out.data() + start + 4, Mp4Type("co64"));
    // Example: an 8-byte header with 3 entries gives 8 + 8 + 24 = 40 bytes, where the stco form
    // took 28.
    WriteAtomSize(out.data() + start, atom.headerSize, atom.headerSize + 8 + 8 * count);
    out.resize(out.size() + 8 * count);
    for (uint64_t i = 0; i < count; ++i)
        WriteBe64(out.data() + start + atom.headerSize + 8 + 8 * i, MovedOffset(ReadBe32(atom.data + 8 + 4 * i), pass));
    return 0;
}

void WriteAtomSize(uint8_t* header, unsigned headerSize, uint64_t size)
{
    if (headerSize == 8)
        WriteBe32(header, uint32_t(size));
    else if (headerSize == 16)
        WriteBe64(header + 8, size);
}

int RewriteMoovOffsets(std::vector<uint8_t>& index, uint64_t movesFrom)
{
    // The first walk only checks and counts, so that a rebuild starts from the input's offsets.
    Mp4OffsetPass pass;
    pass.indexSize = index.size();
    pass.movesFrom = movesFrom;
    const Mp4AtomVisitor patch = [&pass, &patch](const Mp4Atom& atom) {
        if (atom.type == Mp4Type("stco"))
            return PatchStcoAtom(atom, pass);
        if (atom.type == Mp4Type("co64"))
            return PatchCo64Atom(atom, pass);
        if (IsIndexContainer(atom.type))
            return WalkContainer(atom, pass.depth, patch);
        return 0;
    };
    if (WalkAtoms(index.data(), index.size(), patch) < 0)
        return -1;
    if (!pass.overflow) {
        pass.write = true;
        return WalkAtoms(index.data(), index.size(), patch);
    }

    std::printf(" upgrading stco atoms to co64...\n");
    Mp4OffsetPass moved = pass;
    // Each stco table's data after its head becomes 8 bytes per entry, and the moved offsets use
    // this larger size, since the media data shifts by the rebuilt index. Example: one 12-byte
    // table of 3 entries grows a 1000-byte index to 1012.
    moved.indexSize = index.size() + 8 * pass.stcoEntries - pass.stcoTableBytes;
    std::vector<uint8_t> rebuilt;
    try {
        // Reserved to the exact final size; an allocation failure leaves the index untouched.
        rebuilt.reserve(moved.indexSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "could not allocate %llu bytes for updated moov atom\n", Ull(moved.indexSize));
        return -1;
    }
    int depth = 0;
    const Mp4AtomVisitor upgrade = [&](const Mp4Atom& atom) {
        if (atom.type == Mp4Type("stco"))
            return UpgradeStcoToCo64(atom, moved, rebuilt);
        const size_t start = rebuilt.size();
        // The header is copied first and its size rewritten after the children are rebuilt,
        // because they may have grown.
        if (IsIndexContainer(atom.type)) {
            rebuilt.insert(rebuilt.end(), atom.header, atom.data);
            if (WalkContainer(atom, depth, upgrade) < 0)
                return -1;
            const uint64_t written = rebuilt.size() - start;
            if (atom.headerSize == 8 && written > 0xFFFFFFFFu) {
                std::fprintf(stderr, "atom size %llu too big for its header\n", Ull(written));
                return -1;
            }
            WriteAtomSize(rebuilt.data() + start, atom.headerSize, written);
            return 0;
        }
        rebuilt.insert(rebuilt.end(), atom.header, atom.data + atom.dataSize);
        if (atom.type == Mp4Type("co64")) {
            for (uint64_t i = 0; i < ReadBe32(atom.data + 4); ++i) {
                uint8_t* entry = rebuilt.data() + start + atom.headerSize + 8 + 8 * i;
                WriteBe64(entry, MovedOffset(ReadBe64(entry), moved));
            }
        }
        return 0;
    };
    if (WalkAtoms(index.data(), index.size(), upgrade) < 0)
        return -1;
    // Any length other than the one computed ahead fails the call, keeping the input index.
    if (rebuilt.size() != moved.indexSize) {
        std::fprintf(stderr, "unexpected - wrong number of moov bytes written\n");
        return -1;
    }
    index = std::move(rebuilt);
    return 0;
}
