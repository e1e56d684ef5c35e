/*
 * Tests the functions that decide where a download is proposed to go. CleanSuggestedName reduces a
 * name offered by the server to a plain file name. DownloadFolder picks the downloads folder or
 * the home, and ProposedDownloadPath joins the folder and the cleaned name.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/hv_download_target.h"

namespace {

struct NameCase {
    const char* suggested;
    const char* cleaned;
};

class SuggestedName : public testing::TestWithParam<NameCase> {};

TEST_P(SuggestedName, KeepsOnlyAPlainFileName)
{
    EXPECT_EQ(CleanSuggestedName(GetParam().suggested), GetParam().cleaned);
}

// Everything up to the last '/' or '\' is dropped, and leading dots and spaces are trimmed along
// with trailing spaces. So "../.profile" becomes "profile", and " . .x " becomes "x". A name left
// empty, such as "..", "dir/" or "", becomes "download". Dots inside a name, as in "v1.2.tar",
// stay.
INSTANTIATE_TEST_SUITE_P(
    Names, SuggestedName,
    testing::Values(NameCase{"report.pdf", "report.pdf"}, NameCase{"报告 2026.docx", "报告 2026.docx"},
                    NameCase{"a.tar.gz", "a.tar.gz"}, NameCase{"../.profile", "profile"},
                    NameCase{"../../../../etc/cron.d/job", "job"}, NameCase{"/etc/passwd", "passwd"},
                    NameCase{"..\\..\\startup\\run.bat", "run.bat"}, NameCase{".bashrc", "bashrc"},
                    NameCase{"...hidden", "hidden"}, NameCase{" . .x ", "x"}, NameCase{"..", "download"},
                    NameCase{"dir/", "download"}, NameCase{"", "download"}, NameCase{"v1.2.tar", "v1.2.tar"}));

struct FolderCase {
    const char* name;
    const char* downloads;
    bool exists;
    const char* folder;
};

class DownloadFolderChoice : public testing::TestWithParam<FolderCase> {};

TEST_P(DownloadFolderChoice, IsTheDownloadsFolderWhenThereIsOneElseHome)
{
    EXPECT_EQ(DownloadFolder(GetParam().downloads, GetParam().exists, "/home/u"), GetParam().folder);
}

// The downloads folder is taken only when it is set, exists and is absolute: "Relative" falls back
// to home although it exists.
INSTANTIATE_TEST_SUITE_P(Folders, DownloadFolderChoice,
                         testing::Values(FolderCase{"Existing", "/home/u/下载", true, "/home/u/下载"},
                                         FolderCase{"Missing", "/home/u/Downloads", false, "/home/u"},
                                         FolderCase{"Unset", "", false, "/home/u"},
                                         FolderCase{"Relative", "Downloads", true, "/home/u"}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The suggested name is cleaned before the join, and a root folder gives "/a.bin" with a single
// slash.
TEST(ProposedDownloadPath, JoinsTheFolderWithTheCleanedName)
{
    EXPECT_EQ(ProposedDownloadPath("/home/u/Downloads", "../.profile"), "/home/u/Downloads/profile");
    EXPECT_EQ(ProposedDownloadPath("/home/u", "/etc/passwd"), "/home/u/passwd");
    EXPECT_EQ(ProposedDownloadPath("/", "a.bin"), "/a.bin");
}

} // namespace
