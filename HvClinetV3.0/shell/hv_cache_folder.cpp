#include "shell/hv_cache_folder.h"

#include <filesystem>

std::string CacheFolderPathFor(const ProgramLocation& program)
{
    std::string folder = program.folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "HvCefCache";
}

void EnsureCacheFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
}

bool DeleteFolderTree(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return !error && !std::filesystem::exists(std::filesystem::symlink_status(folder, error));
}
