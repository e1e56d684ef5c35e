#pragma once
// The UI package file "extui.dat": resources that the client serves from memory instead of the
// network, each record named by the lower-case hexadecimal MD5 of the URL it replaces.
//
// Format, records back to back up to the end of the file (no header, count or checksum):
//   name NUL, type NUL (extension with its dot), extra NUL (kept, unused),
//   length (uint32 little-endian, unaligned), length bytes of data.
// A record that does not fit ends the parse; the records before it stay.
//
// Filled once before the first browser exists, read-only afterwards, so lookups from the GUI thread
// need no lock. Owned by the browser client (HvCefClientView).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class HvUiPackageEntry {
public:
    HvUiPackageEntry(std::string name, std::string type, std::string extra, const unsigned char* data,
                     std::uint32_t size);

    std::string GetName() const { return m_name; }
    std::string GetType() const { return m_type; }
    const std::string& GetExtra() const { return m_extra; }
    // The record's bytes followed by one 0 byte, so that text bodies are also 0-terminated.
    const unsigned char* Data() const { return m_data.data(); }
    std::uint32_t Size() const { return m_size; }

private:
    std::string m_name;
    std::string m_type;
    std::string m_extra;
    std::vector<unsigned char> m_data;
    std::uint32_t m_size;
};

class HvUiPackage {
public:
    // Reads and parses the whole file. False only when the file cannot be opened (the package is
    // then empty).
    bool Load(const std::string& path);
    // Empties the package, then reads the records of `buffer`. Always true.
    bool Parse(const unsigned char* buffer, std::int64_t length);
    // The first entry in file order with exactly this name; null when there is none.
    const HvUiPackageEntry* Find(std::string_view name) const;
    void Clear();

    size_t Count() const { return m_entries.size(); }
    const HvUiPackageEntry& At(size_t index) const { return *m_entries.at(index); }

private:
    std::vector<std::unique_ptr<HvUiPackageEntry>> m_entries; // file order
    std::unordered_map<std::string, size_t> m_firstByName;    // index of the first record of a name
};
