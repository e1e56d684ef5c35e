// Documents opened in the real suite: edited and stored in their own format, copied, moved, titled.
#include <gtest/gtest.h>

#include <filesystem>

#include <com/sun/star/text/XTextDocument.hpp>

#include "office/uno/hv_uno_document.h"
#include "office/uno/hv_uno_strings.h"
#include "office_suite.h"

using namespace css;

namespace {

// Appends at the collapsed end range of the body with absorb set to false, so existing text is
// kept and nothing is replaced. The query throws when the model is not a text document.
void AppendText(HvUnoDocument& document, const std::string& text)
{
    uno::Reference<css::text::XTextDocument> textDocument(document.Model(), uno::UNO_QUERY_THROW);
    const uno::Reference<css::text::XText> body = textDocument->getText();
    body->insertString(body->getEnd(), HvToOUString(text), false);
}

} // namespace

TEST(UnoDocument, EditStoredInPlaceKeepsTheFormat)
{
    struct Row {
        const char* name;
        const char* filter;
    };
    // Each row builds a file in its filter, opens it writable, appends, stores and closes. It then
    // reopens the file from disk. An unchanged filter shows that Store writes back in the format
    // the file was loaded with.
    for (const Row& row : {Row{"edit.doc", "MS Word 97"}, Row{"edit.docx", "MS Word 2007 XML"}}) {
        SCOPED_TRACE(row.name);
        const std::string path = MakeDocument(row.name, "first line\n", row.filter);
        auto document = OpenHidden(path, false);
        ASSERT_TRUE(document);
        // The non-ASCII part checks the UTF-8 round trip through HvToOUString on the way in and
        // DocumentText on the way out.
        AppendText(*document, " edited 编辑");
        std::string error;
        ASSERT_TRUE(document->Store(error)) << error;
        ASSERT_TRUE(document->Close(error)) << error;
        EXPECT_NE(DocumentText(path).find("first line edited 编辑"), std::string::npos);
        EXPECT_EQ(DocumentFilter(path), row.filter);
    }
}

// The original's raw bytes are kept before editing, so the test can prove that StoreCopy and a
// Close without Store leave the source file byte-for-byte unchanged.
TEST(UnoDocument, CopyLeavesTheDocumentWhereItIs)
{
    const std::string path = MakeDocument("copy.doc", "original\n", "MS Word 97");
    const std::string before = ReadFile(path);
    auto document = OpenHidden(path, false);
    ASSERT_TRUE(document);
    AppendText(*document, " changed");
    const std::string copy = TestFolder() + "/copy-of.doc";
    std::string error;
    ASSERT_TRUE(document->StoreCopy(copy, error)) << error;
    // After StoreCopy the document is still bound to its original path, unlike StoreAs below.
    EXPECT_EQ(document->Path(), path);
    ASSERT_TRUE(document->Close(error)) << error;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_NE(DocumentText(copy).find("original changed"), std::string::npos);
    EXPECT_EQ(DocumentFilter(copy), "MS Word 97");
}

// StoreAs rebinds the open document to the target, so Path reports the new file from then on.
TEST(UnoDocument, StoreAsMovesTheDocument)
{
    const std::string path = MakeDocument("move.doc", "moving\n", "MS Word 97");
    auto document = OpenHidden(path, false);
    ASSERT_TRUE(document);
    const std::string target = TestFolder() + "/moved.doc";
    std::string error;
    ASSERT_TRUE(document->StoreAs(target, error)) << error;
    EXPECT_EQ(document->Path(), target);
    ASSERT_TRUE(document->Close(error)) << error;
    EXPECT_EQ(DocumentFilter(target), "MS Word 97");
}

TEST(UnoDocument, WindowTitleNamesTheFile)
{
    // The mixed-case file name must appear verbatim in the window title, both for writable and for
    // read-only opens.
    const std::string path = MakeDocument("pkm1A2B.doc", "title\n", "MS Word 97");
    for (bool readOnly : {false, true}) {
        auto document = OpenHidden(path, readOnly);
        ASSERT_TRUE(document);
        EXPECT_NE(document->WindowTitle().find("pkm1A2B.doc"), std::string::npos) << document->WindowTitle();
        std::string error;
        EXPECT_TRUE(document->Close(error)) << error;
    }
}

// Each failure must return false and also leave a non-empty message, cleared between checks so
// that every message comes from its own call. The failures are a missing file, a relative path on
// open and on StoreAs, and a default save request.
TEST(UnoDocument, FailuresComeBackAsErrors)
{
    std::string error;
    HvUnoOpenOptions options;
    options.hidden = true;
    EXPECT_FALSE(HvUnoDocument::Open(OfficeDesktop(), TestFolder() + "/missing.doc", options, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(HvUnoDocument::Open(OfficeDesktop(), "relative.doc", options, error));
    EXPECT_FALSE(error.empty());

    const std::string path = MakeDocument("readonly.doc", "locked\n", "MS Word 97");
    auto document = OpenHidden(path, true);
    ASSERT_TRUE(document);
    error.clear();
    EXPECT_FALSE(document->StoreAs("relative.doc", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(document->ForwardSave(HvUnoSaveRequest{}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(document->Close(error)) << error;
}
