#pragma once
// Byte counts as the client's progress windows write them. Pure; any thread.

#include <cstdint>
#include <string>

// A byte count with three significant digits, truncated: "532 字节", "1.30 KB", "22.9 KB",
// "2.28 MB", "3.00 GB" (up to EB).
std::string FormatByteSize(std::int64_t bytes);

// "进度：<now> / <total>" with both counts formatted by FormatByteSize.
std::string ProgressText(std::int64_t now, std::int64_t total);
