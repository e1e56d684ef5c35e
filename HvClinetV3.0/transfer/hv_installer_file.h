#pragma once
// Where one update puts its installer: a folder of its own under the temporary folder (mode 0700,
// a name nobody can predict) holding one new, empty file "VireroPelvane" (mode 0700) made for the
// download. The folder goes, with everything in it, when the object goes, unless the installer was
// started from it (Keep). Made and dropped on the GUI thread by the update.

#include <filesystem>

class HvInstallerFile {
public:
    // `parent` must be an absolute path.
    explicit HvInstallerFile(const std::filesystem::path& parent);
    HvInstallerFile(const HvInstallerFile&) = delete;
    HvInstallerFile& operator=(const HvInstallerFile&) = delete;
    ~HvInstallerFile();

    // Empty when the folder or the file could not be made.
    const std::filesystem::path& Path() const { return m_file; }
    // The installer runs from here: the folder stays.
    void Keep() { m_folder.clear(); }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};
