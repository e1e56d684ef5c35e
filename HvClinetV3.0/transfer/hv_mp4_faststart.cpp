/*
 * Moves a movie index (moov) that sits at the end of the file to just behind the file-type prefix.
 * ScanTopLevel walks the top-level atoms once and records in an Mp4Layout where the prefix ends,
 * where the index starts and how long it is. Mp4FastStart then reads the whole index into memory
 * and lets RewriteMoovOffsets adjust it for the move. It writes the prefix, the index and then the
 * bytes between them, in that order, into an Mp4PendingOutput, which takes the final name only on
 * Commit.
 */
#include "transfer/hv_mp4_faststart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "transfer/hv_mp4_atoms.h"
#include "transfer/hv_mp4_file_copy.h"

namespace {

// Largest ftyp atom accepted, 1 MiB; a bigger size fails the scan.
constexpr uint64_t kMaxFtypSize = 0x100000;

// %llu needs an unsigned long long argument, whatever type uint64_t is on the platform.
unsigned long long Ull(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

// Only these ten types let the scan go on. Any other type ends it and is recorded as the last
// type, so the file then counts as not ending in an index.
bool IsTopLevelType(uint32_t type)
{
    constexpr uint32_t kTypes[] = {Mp4Type("ftyp"), Mp4Type("moov"), Mp4Type("mdat"), Mp4Type("free"), Mp4Type("junk"),
                                   Mp4Type("pnot"), Mp4Type("skip"), Mp4Type("wide"), Mp4Type("PICT"), Mp4Type("uuid")};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Where the top-level scan found the parts of the file.
struct Mp4Layout {
    bool ftypSeen = false;
    uint64_t startOffset = 0; // end of the last ftyp atom: everything before it stays in front
    bool moovSeen = false;
    uint64_t moovOffset = 0;
    uint64_t indexSize = 0;
    uint32_t lastType = 0; // free atoms right behind the index count as the index
};

Mp4FastStartResult Truncated(const std::string& path, uint64_t offset)
{
    std::fprintf(stderr, "%s: atom at %llu runs past the end of the file\n", path.c_str(), Ull(offset));
    return kMp4FastStartFailed;
}

// Reads the top-level atoms; kMp4FastStartWritten when the layout can be rewritten.
Mp4FastStartResult ScanTopLevel(int fd, uint64_t fileSize, const std::string& path, Mp4Layout& layout)
{
    // Each pass reads one header and jumps by its size, so the offset always lands on an atom
    // start. Example: ftyp 32, mdat 1000 and moov 200 in a 1232-byte file give offsets 0, 32, 1032
    // and then 1232. The scan ends with startOffset 32, moovOffset 1032, indexSize 200 and
    // lastType moov.
    uint64_t offset = 0;
    while (offset < fileSize) {
        uint8_t header[16];
        // A file too short to hold one atom is no movie: it goes as it is.
        if (fileSize - offset < 8 && offset == 0)
            break;
        if (fileSize - offset < 8)
            return Truncated(path, offset);
        if (!Mp4ReadAt(fd, header, 8, offset)) {
            std::perror(path.c_str());
            return kMp4FastStartFailed;
        }
        uint64_t size = ReadBe32(header);
        const uint32_t type = ReadBe32(header + 4);
        unsigned headerSize = 8;
        // A 32-bit size of 1 means the real size is the 64-bit value after the type, and the
        // header then takes 16 bytes.
        if (size == 1) {
            if (fileSize - offset < 16 && offset == 0)
                break;
            if (fileSize - offset < 16)
                return Truncated(path, offset);
            if (!Mp4ReadAt(fd, header + 8, 8, offset + 8)) {
                std::perror(path.c_str());
                return kMp4FastStartFailed;
            }
            size = ReadBe64(header + 8);
            headerSize = 16;
        }
        if (type == Mp4Type("ftyp") && size > kMaxFtypSize) {
            std::fprintf(stderr, "ftyp atom size %llu too big\n", Ull(size));
            return kMp4FastStartFailed;
        }
        // One line per atom: its four-character type, offset and size.
        std::printf("%c%c%c%c %llu %llu\n", header[4], header[5], header[6], header[7], Ull(offset), Ull(size));
        // An mdat after a moov already seen means the index leads already.
        if (type == Mp4Type("mdat") && layout.moovSeen && layout.moovOffset > 0)
            return kMp4FastStartNothingToDo;
        if (!IsTopLevelType(type)) {
            std::fprintf(stderr, "encountered non-QT top-level atom (is this a QuickTime file?)\n");
            layout.lastType = type;
            break;
        }
        if (type == Mp4Type("moov")) {
            layout.moovSeen = true;
            layout.moovOffset = offset;
        }
        // A size below the header (0 included) cannot be stepped over, so the scan stops there. A
        // moov of this kind leaves indexSize at 0, which the caller rejects as a bad size.
        if (size < headerSize) {
            layout.lastType = type;
            break;
        }
        // Compared as a difference so that a huge 64-bit size cannot overflow offset + size.
        if (size > fileSize - offset)
            return Truncated(path, offset);
        offset += size;
        if (type == Mp4Type("ftyp")) {
            layout.ftypSeen = true;
            layout.startOffset = offset;
        }
        if (type == Mp4Type("moov"))
            layout.indexSize = size;
        // Free atoms right behind the index are dropped with it; anything else stays.
        if (!(type == Mp4Type("free") && layout.lastType == Mp4Type("moov") && layout.indexSize > 0))
            layout.lastType = type;
    }
    return kMp4FastStartWritten;
}

} // namespace

Mp4FastStartResult Mp4FastStart(const std::string& inputPath, const std::string& outputPath)
{
    Mp4Fd input(::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat inputStat {};
    if (input.get() < 0 || ::fstat(input.get(), &inputStat) != 0) {
        std::perror(inputPath.c_str());
        return kMp4FastStartFailed;
    }
    // The same file under another spelling, a link or a symbolic link is still the same file.
    struct stat outputStat {};
    if (::stat(outputPath.c_str(), &outputStat) == 0 && outputStat.st_dev == inputStat.st_dev &&
        outputStat.st_ino == inputStat.st_ino) {
        std::fprintf(stderr, "input and output files need to be different\n");
        return kMp4FastStartFailed;
    }
    if (!S_ISREG(inputStat.st_mode)) {
        std::fprintf(stderr, "%s: not a regular file\n", inputPath.c_str());
        return kMp4FastStartFailed;
    }
    const uint64_t fileSize = static_cast<uint64_t>(inputStat.st_size);

    Mp4Layout layout;
    // Written here only means the layout allows the rewrite; failure and nothing-to-do go straight
    // back to the caller.
    const Mp4FastStartResult scan = ScanTopLevel(input.get(), fileSize, inputPath, layout);
    if (scan != kMp4FastStartWritten)
        return scan;
    if (layout.lastType != Mp4Type("moov")) {
        std::printf("last atom in file was not a moov atom\n");
        return kMp4FastStartNothingToDo;
    }
    // The check below reads bytes 12..15 of the index, so it needs at least 16.
    if (layout.indexSize < 16) {
        std::fprintf(stderr, "bad moov atom size\n");
        return kMp4FastStartFailed;
    }

    // The size comes from the file, so an absurd one must end as a failure rather than an
    // exception.
    std::vector<uint8_t> index;
    try {
        index.resize(layout.indexSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "could not allocate %llu bytes for moov atom\n", Ull(layout.indexSize));
        return kMp4FastStartFailed;
    }
    if (!Mp4ReadAt(input.get(), index.data(), index.size(), layout.moovOffset)) {
        std::perror(inputPath.c_str());
        return kMp4FastStartFailed;
    }
    // Bytes 12..15 are the type of the first child when the moov header is 8 bytes long.
    if (std::memcmp(index.data() + 12, "cmov", 4) == 0) {
        std::fprintf(stderr, "this utility does not support compressed moov atoms yet\n");
        return kMp4FastStartFailed;
    }
    if (RewriteMoovOffsets(index, layout.startOffset) < 0)
        return kMp4FastStartFailed;

    // Made only now, so earlier failures create no file. From here on, any return before Commit
    // lets the destructor remove the partial file.
    Mp4PendingOutput output(outputPath);
    if (output.fd() < 0) {
        std::perror(outputPath.c_str());
        return kMp4FastStartFailed;
    }
    // Bytes up to the end of the file-type atom keep their place, and what follows moves by exactly
    // the index size; the tables were corrected for both.
    if (layout.ftypSeen)
        std::printf(" writing ftyp atom...\n");
    Mp4RangeCopier copier(input.get(), output.fd(), inputPath, outputPath);
    if (!copier.Copy(0, layout.startOffset))
        return kMp4FastStartFailed;
    std::printf(" writing moov atom...\n");
    if (!Mp4WriteAll(output.fd(), index.data(), index.size())) {
        std::perror(outputPath.c_str());
        return kMp4FastStartFailed;
    }
    std::printf(" copying rest of file...\n");
    // Only the bytes between the prefix and the index follow. The old index and any free atoms
    // behind it are left out, so the example's output is 32 + 200 + 1000 = 1232 bytes.
    if (!copier.Copy(layout.startOffset, layout.moovOffset - layout.startOffset))
        return kMp4FastStartFailed;
    return output.Commit() ? kMp4FastStartWritten : kMp4FastStartFailed;
}
