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
    namespace fs = std::filesystem;
    // A browser still running on the folder (the client that restarted this one has not quite ended)
    // may add entries while they are removed; the removal then finds a folder not empty. Go over it
    // again a few times before giving up.
    constexpr int kAttempts = 5;
    std::error_code error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        error.clear();
        fs::remove_all(folder, error);
        if (error != std::errc::directory_not_empty)
            break;
    }
    return !error && !fs::exists(fs::symlink_status(folder, error));
}
