/*
 * Checks that HvAppLog creates an empty app.log in the working directory when none exists. When
 * the file already exists, constructing the log leaves its contents untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/hv_app_log.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Back to the working directory the test started in, also when a check fails.
class InFolder {
public:
    // Saves the working directory, then changes into the folder; the destructor changes back, even
    // when a failed assertion leaves the test early.
    explicit InFolder(const fs::path& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST(HvAppLog, CreatesAnEmptyLogInTheWorkingDirectoryAndKeepsWhatIsThere)
{
    const ScratchFolder dir;
    {
        // Scoped so that the log is destroyed and the working directory is restored before the
        // file is checked.
        const InFolder in(dir.Path());
        const HvAppLog log;
    }
    ASSERT_TRUE(fs::exists(dir / "app.log"));
    EXPECT_EQ(fs::file_size(dir / "app.log"), 0u);

    ASSERT_TRUE(WriteFile(dir / "app.log", "earlier"));
    {
        const InFolder in(dir.Path());
        const HvAppLog log;
    }
    EXPECT_EQ(ReadFile(dir / "app.log"), "earlier");
}

} // namespace
