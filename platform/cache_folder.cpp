#include "platform/cache_folder.h"

#include <chrono>
#include <filesystem>
#include <thread>

std::string CacheFolderPathFor(const ProgramLocation& program, const std::string& name)
{
    std::string folder = program.folder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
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
    // may add and remove entries while they are removed; the removal then finds a folder not empty or
    // an entry gone from under it. Go over it again, briefly pausing, before giving up.
    constexpr int kAttempts = 20;
    std::error_code error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        error.clear();
        fs::remove_all(folder, error);
        std::error_code statError;
        if (!error || !fs::exists(fs::symlink_status(folder, statError)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::error_code statError;
    return !fs::exists(fs::symlink_status(folder, statError));
}
