/*
 * Makes the scratch folder with mkdtemp and, on destruction, removes it with everything inside.
 */
#include "support/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& parent)
{
    std::string pattern = (parent / "hv-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so afterwards the pattern's buffer holds the
    // path of the folder it created.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot make a scratch folder under " + parent.string());
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}
