/*
 * Checks two things: which file names count as temp documents, and which files DeleteTempDocuments
 * removes. The name table expects only the lower-case extensions tmp, doc, docx, pdf, ppt, pptx,
 * xls and xlsx, taken after the last dot, to match. The folder tests expect that only matching
 * regular files directly in the given folder are removed, and that the return value is how many
 * went. Each fixture gets its own ScratchFolder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "shell/hv_temp_documents.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// One table row: a file name and whether it should count as a temp document.
struct NameCase {
    const char* name;
    bool isTempDocument;
};

class TempDocumentNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(TempDocumentNameTest, ExtensionAfterTheLastDotDecidesCaseSensitively)
{
    EXPECT_EQ(IsTempDocumentName(GetParam().name), GetParam().isTempDocument) << GetParam().name;
}

// "x.tar.pdf" matches and "a.pdf.bak" does not, so only the last dot counts. ".tmp" with no stem
// still matches, "d." with an empty extension does not, and "b.DOC" fails because the comparison
// is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Table, TempDocumentNameTest,
                         testing::Values(NameCase{"a.tmp", true}, NameCase{"a.doc", true}, NameCase{"a.docx", true},
                                         NameCase{"a.pdf", true}, NameCase{"a.ppt", true}, NameCase{"a.pptx", true},
                                         NameCase{"a.xls", true}, NameCase{"a.xlsx", true},
                                         NameCase{"PKM1A2B.tmp", true}, NameCase{"x.tar.pdf", true},
                                         NameCase{".tmp", true}, NameCase{"b.DOC", false}, NameCase{"b.Pdf", false},
                                         NameCase{"d", false}, NameCase{"d.", false}, NameCase{"a.pdf.bak", false},
                                         NameCase{"a.docm", false}, NameCase{"a.txt", false},
                                         NameCase{"Cookies", false}, NameCase{"History-journal", false}));

class TempDocumentFolderTest : public testing::Test {
protected:
    // The unnamed stream writes one byte and closes at the end of the statement, so the file
    // exists before the next line runs.
    void MakeFile(const fs::path& path) { std::ofstream(path) << "x"; }

    ScratchFolder m_scratch;
    // Must stay declared after m_scratch, because its initialiser reads m_scratch and members are
    // built in declaration order.
    const fs::path m_folder = m_scratch.Path();
};

TEST_F(TempDocumentFolderTest, OnlyDocumentsDirectlyInTheFolderGo)
{
    MakeFile(m_folder / "a.tmp");
    MakeFile(m_folder / "b.DOC");
    MakeFile(m_folder / "c.pdf");
    MakeFile(m_folder / "d");
    fs::create_directory(m_folder / "e.doc");
    MakeFile(m_folder / "e.doc" / "inner.doc");

    // Expects 2, for a.tmp and c.pdf. b.DOC has the wrong case and d has no extension. e.doc is a
    // directory, and inner.doc lies one level down.
    EXPECT_EQ(DeleteTempDocuments(m_folder.string()), 2);

    EXPECT_FALSE(fs::exists(m_folder / "a.tmp"));
    EXPECT_TRUE(fs::exists(m_folder / "b.DOC"));
    EXPECT_FALSE(fs::exists(m_folder / "c.pdf"));
    EXPECT_TRUE(fs::exists(m_folder / "d"));
    EXPECT_TRUE(fs::is_directory(m_folder / "e.doc"));
    EXPECT_TRUE(fs::exists(m_folder / "e.doc" / "inner.doc"));
}

TEST_F(TempDocumentFolderTest, LinksAreRemovedNeverFollowedAndFolderLinksStay)
{
    const fs::path outside = m_folder / "outside";
    fs::create_directory(outside);
    MakeFile(outside / "kept.pdf");
    fs::create_directory(m_folder / "cache");
    fs::create_symlink(outside / "kept.pdf", m_folder / "cache" / "link.pdf");
    fs::create_directory_symlink(outside, m_folder / "cache" / "folder.doc");

    // Expects 1: the link to a file is removed, while the link to a directory stays.
    EXPECT_EQ(DeleteTempDocuments((m_folder / "cache").string()), 1);

    // symlink_status looks at the link itself; plain exists() would follow it to kept.pdf, which
    // is meant to survive.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_folder / "cache" / "link.pdf")));
    EXPECT_TRUE(fs::exists(outside / "kept.pdf"));
    EXPECT_TRUE(fs::is_symlink(m_folder / "cache" / "folder.doc"));
}

TEST_F(TempDocumentFolderTest, MissingFolderDeletesNothing)
{
    // A folder that does not exist yields 0 instead of an error.
    EXPECT_EQ(DeleteTempDocuments((m_folder / "missing").string()), 0);
}

} // namespace
