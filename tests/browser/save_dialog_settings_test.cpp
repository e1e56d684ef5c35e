/*
 * Checks SaveDialogSettingsFor. The default suffix comes from the proposed file name, and the path
 * is kept unchanged. The fixed caption and the single filter, whose label and pattern differ, are
 * checked too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "browser/hv_save_dialog_settings.h"

namespace {

struct SuffixCase {
    const char* path;
    const char* suffix;
};

class SaveDialogSuffix : public testing::TestWithParam<SuffixCase> {};

TEST_P(SaveDialogSuffix, ComesFromTheProposedName)
{
    // Every row also checks that the proposed path is returned exactly as given.
    const HvSaveDialogSettings settings = SaveDialogSettingsFor(GetParam().path);
    EXPECT_EQ(settings.defaultSuffix, GetParam().suffix);
    EXPECT_EQ(settings.proposedPath, GetParam().path);
}

// The suffix is whatever follows the last dot of the file name: "a.tar.gz" gives "gz" and
// ".bashrc" gives "bashrc". A dot in a folder name, as in "v1.2", does not count, and a name
// without a dot gives "".
INSTANTIATE_TEST_SUITE_P(Names, SaveDialogSuffix,
                         testing::Values(SuffixCase{"report.pdf", "pdf"}, SuffixCase{"a.tar.gz", "gz"},
                                         SuffixCase{"README", ""}, SuffixCase{".bashrc", "bashrc"},
                                         SuffixCase{"/home/u/Downloads/报告 2026.docx", "docx"},
                                         SuffixCase{"/home/u/v1.2/README", ""}));

TEST(SaveDialogSettings, OffersAllFilesWithAPatternThatMatchesNamesWithoutADot)
{
    const HvSaveDialogSettings settings = SaveDialogSettingsFor("report.pdf");
    EXPECT_EQ(settings.caption, "dddd");
    EXPECT_EQ(settings.filterLabel, "All Files(*.*)");
    // Although the label reads "*.*", the pattern must also match a name with no dot at all, such
    // as "README".
    EXPECT_TRUE(QDir::match(QString::fromStdString(settings.filterPattern), QStringLiteral("README")));
    EXPECT_TRUE(QDir::match(QString::fromStdString(settings.filterPattern), QStringLiteral("report.pdf")));
}

} // namespace
