/*
 * Tests HvUploadScratchFolder: each instance creates its own folder under an absolute, existing
 * parent, with owner-only 0700 access. CopyPathFor places a file's name inside that folder, and
 * destruction removes the folder with everything in it. A missing, empty or relative parent gives
 * an empty path.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "transfer/hv_upload_scratch_folder.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class HvUploadScratchFolderTest : public ::testing::Test {
protected:
    ScratchFolder m_scratch;
    const fs::path parent = m_scratch.Path();
};

TEST_F(HvUploadScratchFolderTest, PrivateFolderPerUploadRemovedWithItsContents)
{
    fs::path first;
    {
        HvUploadScratchFolder folder(parent);
        // Two folders made under the same parent at once must differ.
        HvUploadScratchFolder other(parent);
        first = folder.path();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.parent_path(), parent);
        EXPECT_NE(other.path(), first);
        struct stat info {};
        ASSERT_EQ(::stat(first.c_str(), &info), 0);
        // Only the owner's read, write and search bits are set.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // Only the final name is kept, letter case included; the directories of the source path
        // are dropped.
        const fs::path copy = folder.CopyPathFor("/home/user/视频/lecture.MP4");
        EXPECT_EQ(copy, first / "lecture.MP4");
        std::ofstream(copy) << "rewritten";
    }
    // Removing the folder took the file written into it as well, leaving the parent empty.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_empty(parent));
}

TEST_F(HvUploadScratchFolderTest, MissingOrRelativeParentGivesNoFolder)
{
    // A parent that does not exist, an empty path and a relative path all give no folder.
    for (const fs::path& where : {parent / "missing", fs::path(), fs::path("tmp")}) {
        HvUploadScratchFolder folder(where);
        EXPECT_TRUE(folder.path().empty()) << where;
    }
}

} // namespace
