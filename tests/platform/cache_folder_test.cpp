/*
 * Checks where the cache folder lies and how it is removed and recreated. The path is the
 * program's folder plus HvCefCache, whether it comes from FromPath or from a ProgramLocation given
 * directly. Deleting must remove nested files and a link, but keep what the link points to, and
 * EnsureCacheFolder recreates an empty directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/cache_folder.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(CacheFolder, LiesNextToTheProgram)
{
    EXPECT_EQ(CacheFolderPathFor(ProgramLocation::FromPath("/opt/kestrova/HvClinetV3.0")), "/opt/kestrova/HvCefCache");
    EXPECT_EQ(CacheFolderPathFor(ProgramLocation{"/p", "/opt/k"}), "/opt/k/HvCefCache");
}

TEST(CacheFolder, IsDeletedWithEverythingBelowButNothingALinkPointsTo)
{
    const ScratchFolder scratch;
    const fs::path& root = scratch.Path();
    const fs::path cache = root / "HvCefCache";
    const fs::path outside = root / "outside";
    fs::create_directories(cache / "Local Storage" / "leveldb");
    fs::create_directories(outside);
    std::ofstream(cache / "a.tmp") << "x";
    std::ofstream(cache / "Local Storage" / "leveldb" / "LOG") << "x";
    std::ofstream(outside / "precious.txt") << "x";
    // A directory link inside the cache to a folder outside it: deletion removes the link without
    // following it.
    fs::create_directory_symlink(outside, cache / "linked");

    EXPECT_TRUE(DeleteFolderTree(cache.string()));
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    EnsureCacheFolder(cache.string());
    EXPECT_TRUE(fs::is_directory(cache));
    EXPECT_TRUE(fs::is_empty(cache));
}

} // namespace
