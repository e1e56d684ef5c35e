/*
 * File plumbing for the rewrite. Mp4ReadAt and Mp4WriteAll loop until every byte has moved.
 * Mp4RangeCopier splices ranges through its own pipe; once either file refuses splice, it sets
 * m_pipeSize to 0, and from then on every range goes through one buffer that is allocated on first
 * need. Mp4PendingOutput writes into a new, unpredictably named file beside the final name and
 * renames it over that name on Commit.
 */
#include "transfer/hv_mp4_file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace {

// 32 MiB, allocated only when a copy first falls back to the buffer.
constexpr size_t kCopyBufferSize = 0x2000000;
// Only requested; the constructor reads back the size the kernel actually granted.
constexpr int kPipeSize = 1 << 20; // the largest an unprivileged process gets by default

// These errors mean splice is unsupported for these descriptors, not that the data failed, so they
// switch to the buffer instead of failing.
bool CannotSplice(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

Mp4Fd::~Mp4Fd()
{
    reset();
}

// Hands the descriptor over without closing it; the object then holds -1.
int Mp4Fd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Closes the held descriptor before taking the new one; reset() with no argument just closes.
void Mp4Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool Mp4ReadAt(int fd, void* buffer, size_t length, uint64_t offset)
{
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        // pread may return fewer bytes than asked, so the loop advances and reads again; EINTR
        // retries the same piece.
        const ssize_t n = ::pread(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // An early end sets EIO so that the caller's perror has a cause to print.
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

bool Mp4WriteAll(int fd, const void* buffer, size_t length)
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

Mp4RangeCopier::Mp4RangeCopier(int in, int out, std::string inPath, std::string outPath)
    : m_in(in),
      m_out(out),
      m_inPath(std::move(inPath)),
      m_outPath(std::move(outPath))
{
    // Without a pipe, m_pipeSize stays 0 and every copy goes through the buffer.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_pipeRead.reset(ends[0]);
    m_pipeWrite.reset(ends[1]);
    ::fcntl(ends[1], F_SETPIPE_SZ, kPipeSize);
    const int size = ::fcntl(ends[1], F_GETPIPE_SZ);
    // A failed F_GETPIPE_SZ (-1) also means buffered copies.
    m_pipeSize = size > 0 ? size_t(size) : 0;
}

bool Mp4RangeCopier::Copy(uint64_t offset, uint64_t length)
{
    // Each splice fills the pipe at most to its size, and Drain empties it before the next one, so
    // the pipe never blocks. For example, 3 MiB through a 1 MiB pipe takes three rounds, and
    // CopyBuffered then gets length 0.
    while (length > 0 && m_pipeSize > 0) {
        // splice advances this copy and not the descriptor's position, which is why offset is
        // advanced separately below.
        off64_t from = static_cast<off64_t>(offset);
        const ssize_t got =
            ::splice(m_in, &from, m_pipeWrite.get(), nullptr, std::min<uint64_t>(length, m_pipeSize), SPLICE_F_MOVE);
        if (got < 0 && errno == EINTR)
            continue;
        // The input refuses splice. m_pipeSize 0 sends the rest of this range, from the offset
        // reached so far, and every later range through the buffer.
        if (got < 0 && CannotSplice(errno)) {
            m_pipeSize = 0;
            break;
        }
        if (got < 0) {
            std::perror(m_inPath.c_str());
            return false;
        }
        if (got == 0) {
            std::fprintf(stderr, "%s: file ended while copying\n", m_inPath.c_str());
            return false;
        }
        if (!Drain(size_t(got)))
            return false;
        offset += uint64_t(got);
        length -= uint64_t(got);
    }
    return CopyBuffered(offset, length);
}

// Moves `pending` bytes from the pipe to the output.
bool Mp4RangeCopier::Drain(size_t pending)
{
    while (pending > 0) {
        const ssize_t n = ::splice(m_pipeRead.get(), nullptr, m_out, nullptr, pending, SPLICE_F_MOVE);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && CannotSplice(errno))
            break;
        if (n <= 0) {
            std::perror(m_outPath.c_str());
            return false;
        }
        pending -= size_t(n);
    }
    if (pending == 0)
        return true;
    // The output cannot take spliced data: what waits in the pipe goes through the buffer.
    m_pipeSize = 0;
    if (!Buffer())
        return false;
    // Bytes already spliced into the pipe must reach the output before anything copied later, or
    // the output would lose its order.
    while (pending > 0) {
        const ssize_t n = ::read(m_pipeRead.get(), m_buffer.data(), std::min(pending, m_buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !Mp4WriteAll(m_out, m_buffer.data(), size_t(n))) {
            std::perror(m_outPath.c_str());
            return false;
        }
        pending -= size_t(n);
    }
    return true;
}

bool Mp4RangeCopier::Buffer()
{
    // Allocated once and reused for every later range.
    if (!m_buffer.empty())
        return true;
    try {
        m_buffer.resize(kCopyBufferSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "could not allocate %d bytes for copy_buffer\n", int(kCopyBufferSize));
        return false;
    }
    return true;
}

bool Mp4RangeCopier::CopyBuffered(uint64_t offset, uint64_t length)
{
    if (length > 0 && !Buffer())
        return false;
    while (length > 0) {
        const size_t piece = size_t(std::min<uint64_t>(length, m_buffer.size()));
        if (!Mp4ReadAt(m_in, m_buffer.data(), piece, offset)) {
            std::perror(m_inPath.c_str());
            return false;
        }
        if (!Mp4WriteAll(m_out, m_buffer.data(), piece)) {
            std::perror(m_outPath.c_str());
            return false;
        }
        offset += piece;
        length -= piece;
    }
    return true;
}

Mp4PendingOutput::Mp4PendingOutput(std::string finalPath) : m_finalPath(std::move(finalPath))
{
    const std::filesystem::path path(m_finalPath);
    // A bare file name has an empty parent, which becomes the current folder.
    const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_fd.get() < 0; ++attempt) {
        char suffix[32];
        // Same folder as the final name, so the rename in Commit stays within one file system.
        std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", random(), random());
        m_path = folder + "/." + path.filename().string() + suffix;
        // O_EXCL fails rather than reuse an existing file. On EEXIST another name is tried, up to
        // 100 times; any other error stops the loop with fd -1.
        m_fd.reset(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (m_fd.get() < 0 && errno != EEXIST)
            break;
    }
}

Mp4PendingOutput::~Mp4PendingOutput()
{
    // Commit releases the descriptor, so only an uncommitted file is closed and removed here.
    if (m_fd.get() >= 0) {
        m_fd.reset();
        ::unlink(m_path.c_str());
    }
}

bool Mp4PendingOutput::Commit()
{
    // A failed close can be the first report of a failed write.
    const bool written = ::close(m_fd.release()) == 0;
    // If the close or the rename fails, the temporary file is removed, and a failed rename leaves
    // the final name as it was.
    if (written && ::rename(m_path.c_str(), m_finalPath.c_str()) == 0)
        return true;
    std::perror(m_finalPath.c_str());
    ::unlink(m_path.c_str());
    return false;
}
