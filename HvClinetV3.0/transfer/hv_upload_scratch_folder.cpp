/*
 * Makes one folder with a random name under an absolute parent, leaving the path empty on failure;
 * the destructor removes the whole tree.
 */
#include "transfer/hv_upload_scratch_folder.h"

#include <cstdlib>
#include <string>

HvUploadScratchFolder::HvUploadScratchFolder(const std::filesystem::path& parent)
{
    // Never a folder relative to wherever the process happens to be.
    if (!parent.is_absolute())
        return;
    std::string pattern = (parent / "hv-upload-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so on success the buffer holds the folder's
    // actual name.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

HvUploadScratchFolder::~HvUploadScratchFolder()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path HvUploadScratchFolder::CopyPathFor(const std::filesystem::path& source) const
{
    return m_path / source.filename();
}
