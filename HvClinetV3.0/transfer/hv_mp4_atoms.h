#pragma once
// Atom-level routines for the movie index (the moov atom) of MP4/QuickTime files: walking the
// atoms of an in-memory buffer and correcting the chunk offset tables (stco, co64) when the index
// moves ahead of the media data. Pure functions on caller-owned buffers; any thread. Steps are
// reported on standard output and errors on standard error.

#include <cstdint>
#include <functional>
#include <vector>

constexpr uint32_t Mp4Type(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

uint32_t ReadBe32(const uint8_t* p);
uint64_t ReadBe64(const uint8_t* p);
void WriteBe32(uint8_t* p, uint32_t value);
void WriteBe64(uint8_t* p, uint64_t value);

// One atom inside a buffer, as the walk hands it to its visitor.
struct Mp4Atom {
    uint32_t type = 0;
    uint8_t* header = nullptr; // first byte of the atom
    unsigned headerSize = 8;   // 8, or 16 with a 64-bit size
    uint8_t* data = nullptr;
    uint64_t dataSize = 0;
};

// A negative result stops the walk and is returned by it.
using Mp4AtomVisitor = std::function<int(const Mp4Atom&)>;

// Calls `visitor` for each atom directly inside buffer[0, length); 0, or -1 on a malformed atom
// or a visitor failure. Size 0 means "to the end of the buffer".
int WalkAtoms(uint8_t* buffer, uint64_t length, const Mp4AtomVisitor& visitor);

// How the chunk offsets move, and what a pass over the index found.
struct Mp4OffsetPass {
    uint64_t indexSize = 0;      // the distance the media data behind the index's new place moves
    uint64_t movesFrom = 0;      // offsets below this point at bytes in front of that place, which stay
    bool write = false;          // false: check and count only; true: move the offsets in place
    uint64_t stcoEntries = 0;    // entries of every stco table
    uint64_t stcoTableBytes = 0; // data bytes of every stco table after its 8-byte head
    bool overflow = false;       // a moved stco entry no longer fits in 32 bits
    int depth = 0;               // containers entered
};

// Where `offset` lies after the move.
uint64_t MovedOffset(uint64_t offset, const Mp4OffsetPass& pass);

// Check a table (counting stco entries and noting an overflow), or with `pass.write` move its
// entries in place; 0 or -1.
int PatchStcoAtom(const Mp4Atom& atom, Mp4OffsetPass& pass);
int PatchCo64Atom(const Mp4Atom& atom, Mp4OffsetPass& pass);

// Appends `atom`, an stco table as the input has it, to `out` as a co64 table with its entries
// moved as `pass` says; 0.
int UpgradeStcoToCo64(const Mp4Atom& atom, const Mp4OffsetPass& pass, std::vector<uint8_t>& out);

// Stores `size` in an atom header of 8 (32-bit size) or 16 bytes (64-bit size).
void WriteAtomSize(uint8_t* header, unsigned headerSize, uint64_t size);

// Moves every chunk offset of the index (the whole moov atom, header included) from `movesFrom` on
// forward by the index size; offsets below it point at data that keeps its place. When a 32-bit
// table would overflow, every stco table becomes a co64 table and the index is rebuilt, larger; the
// moved offsets of every table then account for the new size. 0 or -1, the index unchanged then.
int RewriteMoovOffsets(std::vector<uint8_t>& index, uint64_t movesFrom = 0);
