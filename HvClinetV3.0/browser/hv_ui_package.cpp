/*
 * Holds the UI package in memory. Load reads the whole file and hands its bytes to Parse, which
 * walks the records back to back, copying each into an HvUiPackageEntry and indexing its name.
 * Find goes through that name index into the entry vector, so both containers are emptied together
 * by Clear, which Load and Parse call first. Entries own copies of their bytes, so the buffer
 * passed to Parse need not outlive the call.
 */
#include "browser/hv_ui_package.h"

#include <cstring>
#include <fstream>
#include <iterator>

HvUiPackageEntry::HvUiPackageEntry(std::string name, std::string type, std::string extra, const unsigned char* data,
                                   std::uint32_t size)
    : m_name(std::move(name)),
      m_type(std::move(type)),
      m_extra(std::move(extra)),
      m_data(data, data + size),
      m_size(size)
{
    // The extra 0 is not counted in m_size. Size() stays the record's length, while Data() can
    // still be read as a C string.
    m_data.push_back(0);
}

bool HvUiPackage::Load(const std::string& path)
{
    Clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<unsigned char> buffer((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Parse(buffer.data(), static_cast<std::int64_t>(buffer.size()));
}

namespace {

// Reads a NUL-terminated text at `*pos`; false when no NUL comes before `end`.
bool ReadText(const unsigned char* buffer, std::int64_t end, std::int64_t* pos, std::string* text)
{
    // When *pos equals end, the length searched is 0 and memchr finds nothing, so a field cut off
    // at the end fails.
    const void* nul = std::memchr(buffer + *pos, 0, static_cast<size_t>(end - *pos));
    if (!nul)
        return false;
    const std::int64_t length = static_cast<const unsigned char*>(nul) - (buffer + *pos);
    text->assign(reinterpret_cast<const char*>(buffer + *pos), static_cast<size_t>(length));
    *pos += length + 1;
    return true;
}

} // namespace

bool HvUiPackage::Parse(const unsigned char* buffer, std::int64_t length)
{
    Clear();
    std::int64_t pos = 0;
    while (pos < length) {
        std::string name, type, extra;
        // Parsing stops at a record whose texts lack a NUL or that has fewer than four length
        // bytes left. The entries read before it stay.
        if (!ReadText(buffer, length, &pos, &name) || !ReadText(buffer, length, &pos, &type) ||
            !ReadText(buffer, length, &pos, &extra) || length - pos < 4)
            break;
        // Little-endian: the bytes 10 00 00 00 give 16.
        const std::uint32_t size =
            static_cast<std::uint32_t>(buffer[pos]) | static_cast<std::uint32_t>(buffer[pos + 1]) << 8 |
            static_cast<std::uint32_t>(buffer[pos + 2]) << 16 | static_cast<std::uint32_t>(buffer[pos + 3]) << 24;
        pos += 4;
        // The comparison is done in 64 bits, so a length near 4 GiB cannot wrap. A length running
        // past the end stops the parse.
        if (static_cast<std::int64_t>(size) > length - pos)
            break;
        // try_emplace keeps the index of the first record with a given name. A later record with
        // the same name is stored but never returned by Find.
        m_firstByName.try_emplace(name, m_entries.size());
        m_entries.push_back(
            std::make_unique<HvUiPackageEntry>(std::move(name), std::move(type), std::move(extra), buffer + pos, size));
        pos += size;
    }
    return true;
}

const HvUiPackageEntry* HvUiPackage::Find(std::string_view name) const
{
    const auto it = m_firstByName.find(std::string(name));
    return it == m_firstByName.end() ? nullptr : m_entries[it->second].get();
}

void HvUiPackage::Clear()
{
    m_entries.clear();
    m_firstByName.clear();
}
