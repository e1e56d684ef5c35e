#pragma once
// File plumbing of the MP4 rewrite: descriptors, whole reads and writes, range copies and the
// output file that only takes its name when complete. Each object belongs to one rewrite on the
// caller's thread. Errors are told on standard error and returned as false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Closes the descriptor it holds.
class Mp4Fd {
public:
    explicit Mp4Fd(int fd = -1) : m_fd(fd) {}
    Mp4Fd(const Mp4Fd&) = delete;
    Mp4Fd& operator=(const Mp4Fd&) = delete;
    ~Mp4Fd();
    int get() const { return m_fd; }
    void reset(int fd = -1);
    int release();

private:
    int m_fd;
};

// Exactly `length` bytes at `offset`; false on an error or an early end of the file.
bool Mp4ReadAt(int fd, void* buffer, size_t length, uint64_t offset);
bool Mp4WriteAll(int fd, const void* buffer, size_t length);

// Appends ranges of the input to the output. The bytes go through a pipe (splice), from page cache
// to page cache without passing through this process, which keeps a plain copy's speed even though
// the ranges land at another offset within their pages; where a file system cannot splice, they go
// through one buffer of at most 32 MiB.
class Mp4RangeCopier {
public:
    Mp4RangeCopier(int in, int out, std::string inPath, std::string outPath);
    bool Copy(uint64_t offset, uint64_t length);

private:
    bool Drain(size_t pending);
    bool Buffer();
    bool CopyBuffered(uint64_t offset, uint64_t length);

    int m_in;
    int m_out;
    std::string m_inPath;
    std::string m_outPath;
    Mp4Fd m_pipeRead;
    Mp4Fd m_pipeWrite;
    size_t m_pipeSize = 0; // 0: copy through the buffer
    std::vector<char> m_buffer;
};

// A new file beside the output's final name, under a name nobody can predict; Commit gives it the
// final name (replacing a file there), and otherwise it is removed with the object.
class Mp4PendingOutput {
public:
    explicit Mp4PendingOutput(std::string finalPath);
    Mp4PendingOutput(const Mp4PendingOutput&) = delete;
    Mp4PendingOutput& operator=(const Mp4PendingOutput&) = delete;
    ~Mp4PendingOutput();
    int fd() const { return m_fd.get(); }
    bool Commit();

private:
    std::string m_finalPath;
    std::string m_path;
    Mp4Fd m_fd;
};
