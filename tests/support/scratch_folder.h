#pragma once
// The one scratch folder of the tests: a private folder made fresh for each object and removed, with
// everything in it, when the object goes.

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    // Made under `parent`; throws when it cannot be made, which fails the test that asked for it.
    explicit ScratchFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~ScratchFolder(); // never throws: what cannot be removed stays
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // The same as a UTF-8 string, for what takes paths as strings.
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
