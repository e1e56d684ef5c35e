// The same document layer serves the three kinds of document the client opens: a text document, a
// workbook and a presentation, each in its binary Office format (made from flat XML by the suite).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <com/sun/star/util/XModifiable.hpp>

#include "office/uno/hv_uno_document.h"
#include "office_suite.h"

using namespace css;
using css::uno::Reference;

namespace {

// One document kind: the target file name and filter, and the extension and content of the source
// file it is converted from.
struct Kind {
    const char* name;
    const char* filter;
    const char* sourceExtension;
    std::string source;
};

// The text document is made from plain text. The workbook and the presentation are made from flat
// XML bodies wrapped by FlatDocument.
std::vector<Kind> Kinds()
{
    return {
        {"kind.doc", "MS Word 97", "txt", "a text document\n"},
        {"kind.xls", "MS Excel 97", "fods",
         FlatDocument("spreadsheet", "<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>"
                                     "<table:table-cell office:value-type=\"string\"><text:p>a cell</text:p>"
                                     "</table:table-cell></table:table-row></table:table></office:spreadsheet>")},
        {"kind.ppt", "MS PowerPoint 97", "fodp",
         FlatDocument("presentation", "<office:presentation><draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" "
                                      "svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box>"
                                      "<text:p>a slide</text:p></draw:text-box></draw:frame></draw:page>"
                                      "</office:presentation>")},
    };
}

// Returns the modification time in nanoseconds; for example, 2 s and 5 ns give 2000000005. The
// stat result is not checked: info starts zeroed, so a failed stat yields 0.
long long ModifiedTimeNs(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

} // namespace

// For each kind, a save is intercepted and must not touch the file. ForwardSave must then write
// it, changing its modification time, and clear the modified flag. A copy must then keep the
// kind's filter.
TEST(UnoDocumentKinds, EachKindIsInterceptedSavedAndCopiedInItsFormat)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string path = MakeDocument(kind.name, kind.source, kind.filter, kind.sourceExtension);
        ASSERT_EQ(DocumentFilter(path), kind.filter);
        auto document = OpenHidden(path, false);
        ASSERT_TRUE(document);
        EXPECT_NE(document->WindowTitle().find(kind.name), std::string::npos) << document->WindowTitle();

        std::vector<HvUnoSaveRequest> requests;
        std::string error;
        ASSERT_TRUE(document->InterceptSaves([&](const HvUnoSaveRequest& r) { requests.push_back(r); }, error))
            << error;
        // Marking the model modified makes the dispatched Save produce a request instead of doing
        // nothing.
        Reference<util::XModifiable>(document->Model(), uno::UNO_QUERY_THROW)->setModified(true);
        const std::string before = ReadFile(path);
        DispatchOnFrame(*document, ".uno:Save");
        ASSERT_TRUE(WaitUntil([&] { return requests.size() == 1; }, kSuiteWaitMs));
        EXPECT_EQ(ReadFile(path), before);

        const long long written = ModifiedTimeNs(path);
        ASSERT_TRUE(document->ForwardSave(requests[0], error)) << error;
        EXPECT_NE(ModifiedTimeNs(path), written);
        EXPECT_FALSE(Reference<util::XModifiable>(document->Model(), uno::UNO_QUERY_THROW)->isModified());

        const std::string copy = TestFolder() + "/copy-" + kind.name;
        ASSERT_TRUE(document->StoreCopy(copy, error)) << error;
        ASSERT_TRUE(document->Close(error)) << error;
        EXPECT_EQ(DocumentFilter(path), kind.filter);
        EXPECT_EQ(DocumentFilter(copy), kind.filter);
    }
}
