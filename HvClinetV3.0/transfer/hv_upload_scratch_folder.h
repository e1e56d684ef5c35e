#pragma once
// A folder of one upload's own under the temporary folder (mode 0700, a name nobody can predict)
// for the rewritten copy of the file it sends. It is removed, with everything in it, when the
// object goes, whichever way the upload ended. Made and dropped on the thread that runs the upload.

#include <filesystem>

class HvUploadScratchFolder {
public:
    // `parent` must be an absolute path.
    explicit HvUploadScratchFolder(const std::filesystem::path& parent);
    HvUploadScratchFolder(const HvUploadScratchFolder&) = delete;
    HvUploadScratchFolder& operator=(const HvUploadScratchFolder&) = delete;
    ~HvUploadScratchFolder();

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return m_path; }
    // Where the copy of `source` goes: the folder and the source's file name.
    std::filesystem::path CopyPathFor(const std::filesystem::path& source) const;

private:
    std::filesystem::path m_path;
};
