// Saves of a document taken from the suite: a save command dispatched on the frame reaches our
// handler instead of the suite, forwarding it saves, and saves past the commands are reported once.
#include <gtest/gtest.h>

#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "office/uno/hv_uno_document.h"
#include "office/uno/hv_uno_strings.h"
#include "office_suite.h"

using namespace css;
using css::uno::Reference;

namespace {

// Queries the model for XModifiable with UNO_QUERY_THROW, so a model without that interface throws
// instead of reading as unmodified. The tests use the flag to tell whether the suite really saved.
bool Modified(HvUnoDocument& document)
{
    return Reference<util::XModifiable>(document.Model(), uno::UNO_QUERY_THROW)->isModified();
}

// The fixture's callbacks append to m_requests and m_done. Each test must call OpenEdited first,
// and TearDown closes the document only while m_document still holds one.
class SaveInterception : public testing::Test {
protected:
    // Keeps the untouched bytes in m_before and opens the document hidden. Both callbacks are
    // installed before the edit, so any save made after the edit is seen by a handler.
    void OpenEdited(const std::string& name)
    {
        m_path = MakeDocument(name, "saved text\n", "MS Word 97");
        m_before = ReadFile(m_path);
        m_document = OpenHidden(m_path, false);
        ASSERT_TRUE(m_document);
        std::string error;
        ASSERT_TRUE(m_document->InterceptSaves([this](const HvUnoSaveRequest& r) { m_requests.push_back(r); }, error))
            << error;
        // Watch reports saves that went past the intercepted commands. Its second argument is
        // passed as null.
        ASSERT_TRUE(m_document->Watch([this](HvUnoSaveDone done) { m_done.push_back(done); }, nullptr, error)) << error;
        Reference<text::XTextDocument> text(m_document->Model(), uno::UNO_QUERY_THROW);
        // The inserted text leaves the document modified, so any save that reaches the suite
        // changes the file on disk.
        text->getText()->insertString(text->getText()->getEnd(), " and the edit", false);
    }

    void TearDown() override
    {
        std::string error;
        // The first test closes and resets m_document itself; the null check stops TearDown from
        // closing it a second time.
        if (m_document) {
            EXPECT_TRUE(m_document->Close(error)) << error;
        }
    }

    std::string m_path;
    std::string m_before;
    std::unique_ptr<HvUnoDocument> m_document;
    std::vector<HvUnoSaveRequest> m_requests;
    std::vector<HvUnoSaveDone> m_done;
};

} // namespace

TEST_F(SaveInterception, SaveCommandReachesTheHandlerNotTheSuiteAndForwardingSaves)
{
    OpenEdited("intercepted.doc");
    DispatchOnFrame(*m_document, ".uno:Save");
    ASSERT_TRUE(WaitUntil([&] { return m_requests.size() == 1; }, kSuiteWaitMs));
    EXPECT_EQ(m_requests[0].command, HvUnoSaveCommand::Save);
    // The file still equals m_before and the document stays modified: the handler took the command
    // and the suite wrote nothing.
    EXPECT_EQ(ReadFile(m_path), m_before);
    EXPECT_TRUE(Modified(*m_document));

    std::string error;
    // Forwarding the recorded request is what makes the suite save. Afterwards the modified flag
    // is cleared and the bytes on disk differ.
    ASSERT_TRUE(m_document->ForwardSave(m_requests[0], error)) << error;
    EXPECT_FALSE(Modified(*m_document));
    EXPECT_NE(ReadFile(m_path), m_before);
    // A predicate that never holds turns WaitUntil into a fixed 300 ms pause. This gives a late
    // bypass report time to arrive before m_done is checked.
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(m_done.empty()) << "our own save reported as a bypassing one";
    EXPECT_EQ(m_requests.size(), 1u);
    ASSERT_TRUE(m_document->Close(error)) << error;
    // Resetting after the explicit close keeps TearDown from closing again. The file's text is
    // read only after the document was closed.
    m_document.reset();
    EXPECT_NE(DocumentText(m_path).find("saved text and the edit"), std::string::npos);
}

TEST_F(SaveInterception, SaveAsCommandIsTakenToo)
{
    OpenEdited("intercepted-as.doc");
    DispatchOnFrame(*m_document, ".uno:SaveAs");
    ASSERT_TRUE(WaitUntil([&] { return m_requests.size() == 1; }, kSuiteWaitMs));
    EXPECT_EQ(m_requests[0].command, HvUnoSaveCommand::SaveAs);
    EXPECT_EQ(ReadFile(m_path), m_before);
}

TEST_F(SaveInterception, SavesPastTheCommandsAreReportedOnceAndOwnSavesNot)
{
    OpenEdited("bypassed.doc");
    // The suite saving by itself (as on the close prompt): straight to the document, not the frame.
    Reference<frame::XStorable>(m_document->Model(), uno::UNO_QUERY_THROW)->store();
    // store() is called on the model, not dispatched on the frame, so no request is recorded. The
    // watcher is expected to report it as a plain Save.
    ASSERT_TRUE(WaitUntil([&] { return m_done.size() == 1; }, kSuiteWaitMs));
    EXPECT_EQ(m_done[0], HvUnoSaveDone::Save);
    // storeAsURL with the Word 97 filter goes past the commands in the same way and must be
    // reported as SaveAs, the second entry.
    Reference<frame::XStorable>(m_document->Model(), uno::UNO_QUERY_THROW)
        ->storeAsURL(HvFileUrl(TestFolder() + "/bypassed-as.doc"),
                     HvProperties({HvProperty("FilterName", uno::Any(rtl::OUString("MS Word 97")))}));
    ASSERT_TRUE(WaitUntil([&] { return m_done.size() == 2; }, kSuiteWaitMs));
    EXPECT_EQ(m_done[1], HvUnoSaveDone::SaveAs);

    std::string error;
    // These are saves made through HvUnoDocument itself, a copy included. None may be reported:
    // m_done stays at two and m_requests stays empty.
    ASSERT_TRUE(m_document->Store(error)) << error;
    ASSERT_TRUE(m_document->StoreAs(TestFolder() + "/own-as.doc", error)) << error;
    ASSERT_TRUE(m_document->StoreCopy(TestFolder() + "/own-copy.doc", error)) << error;
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(m_done.size(), 2u);
    EXPECT_TRUE(m_requests.empty());
}
