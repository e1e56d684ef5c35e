#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/hv_app_log.h"

TEST(HvAppLog, CreatesAnEmptyLogInTheWorkingDirectoryAndWritesNothing)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hv-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    HvAppLog log;
    log.Log("StartupWordApplication from %d", 42);
    fs::current_path(old);
    ASSERT_TRUE(fs::exists(dir / "app.log"));
    EXPECT_EQ(fs::file_size(dir / "app.log"), 0u);
    fs::remove_all(dir);
}
