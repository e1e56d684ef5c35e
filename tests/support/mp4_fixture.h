#pragma once
// Test fixtures for MP4 files: a small atom tree that builds and edits files independently of the
// code under test, ffmpeg to make real clips and ffprobe to read them back.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

struct Box {
    std::string type;
    bool largeSize = false; // 16-byte header with a 64-bit size
    bool container = false; // children instead of a payload
    std::string payload;
    std::vector<Box> children;

    static Box Leaf(std::string type, std::string payload);
    static Box Container(std::string type, std::vector<Box> children);
    uint64_t Size() const;
};

std::vector<Box> ParseBoxes(const std::string& bytes);
std::string Serialize(const std::vector<Box>& boxes);
std::string Serialize(const Box& box);

// Every box of `type` below `boxes`, depth first.
std::vector<Box*> FindAll(std::vector<Box>& boxes, const std::string& type);

// Chunk offset tables: payload of an stco (32-bit) or co64 (64-bit) box.
std::string ChunkTable(const std::vector<uint64_t>& offsets, bool wide);
std::vector<uint64_t> ChunkOffsets(const Box& table);
void SetChunkOffsets(Box& table, const std::vector<uint64_t>& offsets);
// Adds `delta` to every chunk offset of every table below `boxes`.
void ShiftChunkOffsets(std::vector<Box>& boxes, int64_t delta);

std::string Be32(uint32_t value);
std::string Be64(uint64_t value);

// Runs a shell command; its exit code.
int Run(const std::string& command);
std::string Quote(const std::filesystem::path& path);

// A two-second clip (MPEG-4 video and AAC audio) made by ffmpeg, index at the end or in front.
bool MakeClip(const std::filesystem::path& path, bool fastStart);
// What ffprobe reads: the streams, and per packet its stream, times, size, flags and data hash.
std::string ProbeStreamsAndPackets(const std::filesystem::path& path);
// Types of the top-level atoms, in order.
std::vector<std::string> TopLevelTypes(const std::filesystem::path& path);
