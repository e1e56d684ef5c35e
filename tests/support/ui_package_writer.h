/*
 * Writes each record as its name, type and extra text, each ended by a NUL byte, followed by the
 * data's length and then the data.
 */
#pragma once
// Builds UI package files (extui.dat) for tests.

#include <cstdint>
#include <initializer_list>
#include <string>

struct UiPackageRecord {
    std::string name;
    std::string type;
    std::string extra;
    std::string data;
};

inline std::string UiPackageBytes(std::initializer_list<UiPackageRecord> records)
{
    std::string bytes;
    for (const UiPackageRecord& r : records) {
        bytes += r.name + '\0' + r.type + '\0' + r.extra + '\0';
        const auto size = static_cast<std::uint32_t>(r.data.size());
        // Writes the 32-bit length least significant byte first. For example, a size of 300 gives
        // the bytes 0x2C, 0x01, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((size >> shift) & 0xFF);
        bytes += r.data;
    }
    return bytes;
}
