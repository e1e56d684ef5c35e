#include "transfer/hv_mp4_faststart.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "transfer/hv_mp4_atoms.h"

namespace {

constexpr uint64_t kMaxFtypSize = 0x100000;
constexpr uint64_t kCopyBufferSize = 0x2000000;

unsigned long long Ull(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

bool IsTopLevelType(uint32_t type)
{
    constexpr uint32_t kTypes[] = {Mp4Type("ftyp"), Mp4Type("moov"), Mp4Type("mdat"), Mp4Type("free"),
                                   Mp4Type("junk"), Mp4Type("pnot"), Mp4Type("skip"), Mp4Type("wide"),
                                   Mp4Type("PICT"), Mp4Type("uuid")};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads exactly `length` bytes at `offset`; false on an error or an early end of file.
bool ReadAt(int fd, void* buffer, size_t length, uint64_t offset)
{
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t n = ::pread(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* buffer, size_t length)
{
    auto* p = static_cast<const char*>(buffer);
    while (length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Appends input[offset, offset + length) to the output: in the kernel where the file systems
// allow it, otherwise through one buffer of at most 32 MiB.
bool CopyRange(int in, uint64_t offset, uint64_t length, int out, const std::string& inPath, const std::string& outPath)
{
    bool inKernel = true;
    std::vector<char> buffer;
    while (length > 0) {
        if (inKernel) {
            off64_t from = static_cast<off64_t>(offset);
            const ssize_t n = ::copy_file_range(in, &from, out, nullptr, std::min<uint64_t>(length, 1u << 30), 0);
            if (n > 0) {
                offset += static_cast<uint64_t>(n);
                length -= static_cast<uint64_t>(n);
                continue;
            }
            if (n == 0) {
                std::fprintf(stderr, "%s: file ended while copying\n", inPath.c_str());
                return false;
            }
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF) {
                std::perror(outPath.c_str());
                return false;
            }
            inKernel = false;
        }
        try {
            buffer.resize(std::min(length, kCopyBufferSize));
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "could not allocate %d bytes for copy_buffer\n", int(kCopyBufferSize));
            return false;
        }
        const size_t piece = std::min<uint64_t>(length, buffer.size());
        if (!ReadAt(in, buffer.data(), piece, offset)) {
            std::perror(inPath.c_str());
            return false;
        }
        if (!WriteAll(out, buffer.data(), piece)) {
            std::perror(outPath.c_str());
            return false;
        }
        offset += piece;
        length -= piece;
    }
    return true;
}

// A new file beside the output's final name; it replaces that name on Commit and is removed
// otherwise.
class PendingOutput {
public:
    explicit PendingOutput(const std::string& finalPath) : m_finalPath(finalPath)
    {
        std::filesystem::path path(finalPath);
        const std::string stem = path.parent_path().empty() ? "." : path.parent_path().string();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", random(), random());
            m_path = stem + "/." + path.filename().string() + suffix;
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed && m_fd >= 0)
            ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }

    bool Commit()
    {
        if (::close(m_fd) != 0 || ::rename(m_path.c_str(), m_finalPath.c_str()) != 0) {
            m_fd = -1;
            std::perror(m_finalPath.c_str());
            ::unlink(m_path.c_str());
            return false;
        }
        m_fd = -1;
        m_committed = true;
        return true;
    }

private:
    std::string m_finalPath;
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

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
    uint64_t offset = 0;
    while (offset < fileSize) {
        uint8_t header[16];
        if (fileSize - offset < 8)
            return Truncated(path, offset);
        if (!ReadAt(fd, header, 8, offset)) {
            std::perror(path.c_str());
            return kMp4FastStartFailed;
        }
        uint64_t size = ReadBe32(header);
        const uint32_t type = ReadBe32(header + 4);
        unsigned headerSize = 8;
        if (size == 1) {
            if (fileSize - offset < 16)
                return Truncated(path, offset);
            if (!ReadAt(fd, header + 8, 8, offset + 8)) {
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
        std::printf("%c%c%c%c %llu %llu\n", header[4], header[5], header[6], header[7], Ull(offset), Ull(size));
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
        if (size < headerSize) {
            layout.lastType = type;
            break;
        }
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
    FileDescriptor input(::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC));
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
    const Mp4FastStartResult scan = ScanTopLevel(input.get(), fileSize, inputPath, layout);
    if (scan != kMp4FastStartWritten)
        return scan;
    if (layout.lastType != Mp4Type("moov")) {
        std::printf("last atom in file was not a moov atom\n");
        return kMp4FastStartNothingToDo;
    }
    if (layout.indexSize < 16) {
        std::fprintf(stderr, "bad moov atom size\n");
        return kMp4FastStartFailed;
    }

    std::vector<uint8_t> index;
    try {
        index.resize(layout.indexSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "could not allocate %llu bytes for moov atom\n", Ull(layout.indexSize));
        return kMp4FastStartFailed;
    }
    if (!ReadAt(input.get(), index.data(), index.size(), layout.moovOffset)) {
        std::perror(inputPath.c_str());
        return kMp4FastStartFailed;
    }
    if (std::memcmp(index.data() + 12, "cmov", 4) == 0) {
        std::fprintf(stderr, "this utility does not support compressed moov atoms yet\n");
        return kMp4FastStartFailed;
    }
    if (RewriteMoovOffsets(index) < 0)
        return kMp4FastStartFailed;

    PendingOutput output(outputPath);
    if (output.fd() < 0) {
        std::perror(outputPath.c_str());
        return kMp4FastStartFailed;
    }
    // Bytes in front of the file-type atom keep their place, so the media moves by exactly the
    // index size, which is what the tables were corrected by.
    if (layout.ftypSeen)
        std::printf(" writing ftyp atom...\n");
    if (!CopyRange(input.get(), 0, layout.startOffset, output.fd(), inputPath, outputPath))
        return kMp4FastStartFailed;
    std::printf(" writing moov atom...\n");
    if (!WriteAll(output.fd(), index.data(), index.size())) {
        std::perror(outputPath.c_str());
        return kMp4FastStartFailed;
    }
    std::printf(" copying rest of file...\n");
    if (!CopyRange(input.get(), layout.startOffset, layout.moovOffset - layout.startOffset, output.fd(), inputPath,
                   outputPath))
        return kMp4FastStartFailed;
    return output.Commit() ? kMp4FastStartWritten : kMp4FastStartFailed;
}
