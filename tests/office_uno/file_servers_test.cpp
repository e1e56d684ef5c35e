// "Excel.Application" and "Powerpoint.Application" served by the office suite, driven by the
// client's workbook and presentation objects as on a page: a workbook's saves upload a fresh copy
// each, in order, and the suite still saves; a presentation is uploaded once the suite wrote it.
#include <gtest/gtest.h>

#include <filesystem>

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "office/hv_cef_client_excel_app.h"
#include "office/hv_cef_client_ppt_app.h"
#include "office/uno/hv_uno_file_server.h"
#include "office/uno/hv_uno_strings.h"
#include "office_doubles.h"
#include "office_suite.h"

using namespace css;
using css::uno::Reference;

namespace {

// Keys into rig.transfers.served and rig.cookies: downloads of kFileUrl get the served bytes, and
// uploads to kUploadUrl carry the cookie set below.
constexpr char kFileUrl[] = "http://127.0.0.1/files/lesson";
constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=9";

struct FileServerTest : testing::Test {
    FileServerTest()
    {
        // The file servers are registered in the constructor, so they are in place before each
        // test body runs.
        HvUnoFileServer::Register(rig.registry, SharedOffice(), rig.windows);
        rig.cookies.text[kUploadUrl] = "JSESSIONID=77";
    }
    void TearDown() override
    {
        // Any message box shown during a test counts as a failure and reports its text.
        for (const auto& box : rig.boxes.Shown())
            ADD_FAILURE() << box.text;
        // The client never closes what it opened; the suite is shared by the tests.
        if (m_model.is()) {
            // Closes the edited model, taking ownership with true, so the next test sharing the
            // suite does not find it among the desktop's components.
            Reference<util::XCloseable>(m_model, uno::UNO_QUERY_THROW)->close(true);
        }
    }
    // The suite's document of the client's opened file, edited.
    Reference<frame::XModel> Edited(const std::string& path)
    {
        // Scans every component of the desktop for a model whose URL is the file URL of path. Each
        // match is marked modified so a dispatched Save has something to write. The last match is
        // kept in m_model. If nothing matches, the result is whatever an earlier call stored, or
        // an empty reference.
        const Reference<container::XEnumeration> all = OfficeDesktop()->getComponents()->createEnumeration();
        while (all->hasMoreElements()) {
            Reference<frame::XModel> model(all->nextElement(), uno::UNO_QUERY);
            if (model.is() && model->getURL() == HvFileUrl(path)) {
                Reference<util::XModifiable>(model, uno::UNO_QUERY_THROW)->setModified(true);
                m_model = model;
            }
        }
        return m_model;
    }

    // The rig is named after the running test, which keeps each test's rig separate.
    OfficeRig rig{testing::UnitTest::GetInstance()->current_test_info()->name()};
    Reference<frame::XModel> m_model;
};

} // namespace

TEST_F(FileServerTest, WorkbookSavesUploadFreshCopiesInOrderAndTheSuiteStillSaves)
{
    // The served bytes are a one-cell workbook written from flat XML and converted to the binary
    // Excel filter.
    rig.transfers.served[kFileUrl] = ReadFile(MakeDocument(
        "book.xls",
        FlatDocument("spreadsheet", "<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>"
                                    "<table:table-cell office:value-type=\"string\"><text:p>marks</text:p>"
                                    "</table:table-cell></table:table-row></table:table></office:spreadsheet>"),
        "MS Excel 97", "fods"));
    HvCefClientExcelApp app{rig.Environment()};
    ASSERT_TRUE(app.EditRemoteExcel(kFileUrl, kUploadUrl));
    ASSERT_EQ(rig.transfers.downloads.size(), 1u);
    const std::string path = rig.transfers.downloads[0].path;

    // Two rounds of edit and Save. After round n exactly n uploads must exist; for example the
    // second round waits for a count of 2. The modified flag must then clear.
    for (size_t save = 1; save <= 2; ++save) {
        const Reference<frame::XModel> model = Edited(path);
        ASSERT_TRUE(model.is());
        DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");
        ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == save; }, 20000));
        // The suite's own save follows the event: the workbook is no longer modified.
        ASSERT_TRUE(
            WaitUntil([&] { return !Reference<util::XModifiable>(model, uno::UNO_QUERY_THROW)->isModified(); }, 20000));
    }
    // The predicate never holds, so this simply waits 500 ms, giving any stray extra upload time
    // to appear before the count is checked.
    WaitUntil([] { return false; }, 500);
    ASSERT_EQ(rig.transfers.uploads.size(), 2u);
    // Different paths, none of them the downloaded file, show that each save uploaded its own
    // fresh copy. The copy keeps the .xls extension and the Excel filter.
    EXPECT_NE(rig.transfers.uploads[0].path, rig.transfers.uploads[1].path);
    for (const auto& upload : rig.transfers.uploads) {
        EXPECT_EQ(upload.url, kUploadUrl);
        EXPECT_EQ(upload.cookie, "JSESSIONID=77");
        EXPECT_NE(upload.path, path);
        EXPECT_EQ(upload.path.substr(upload.path.size() - 4), ".xls");
        EXPECT_EQ(DocumentFilter(upload.path), "MS Excel 97");
    }
}

TEST_F(FileServerTest, WorkbookOpenedForViewingIsReadOnlyAndItsSaveUploadsNothing)
{
    rig.transfers.served[kFileUrl] = ReadFile(MakeDocument(
        "viewed.xls",
        FlatDocument("spreadsheet", "<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>"
                                    "<table:table-cell office:value-type=\"string\"><text:p>to read</text:p>"
                                    "</table:table-cell></table:table-row></table:table></office:spreadsheet>"),
        "MS Excel 97", "fods"));
    HvCefClientExcelApp app{rig.Environment()};
    ASSERT_TRUE(app.ViewRemoteExcel(kFileUrl));
    const std::string path = rig.transfers.downloads.at(0).path;
    const Reference<frame::XModel> model = Edited(path);
    ASSERT_TRUE(model.is());
    // A viewed workbook must load read-only, in exactly one window titled with the downloaded
    // file's name.
    EXPECT_TRUE(Reference<frame::XStorable>(model, uno::UNO_QUERY_THROW)->isReadonly());
    ASSERT_EQ(rig.windows.Windows().size(), 1u);
    EXPECT_NE(rig.windows.Windows()[0].title.find(std::filesystem::path(path).filename().string()), std::string::npos);
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");
    // A fixed 2000 ms wait with no condition leaves a save time to upload; none may appear.
    WaitUntil([] { return false; }, 2000);
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

TEST_F(FileServerTest, PresentationIsUploadedOnceTheSuiteWroteIt)
{
    rig.transfers.served[kFileUrl] = ReadFile(MakeDocument(
        "slides.ppt",
        FlatDocument("presentation", "<office:presentation><draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" "
                                     "svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box>"
                                     "<text:p>lesson slide</text:p></draw:text-box></draw:frame></draw:page>"
                                     "</office:presentation>"),
        "MS PowerPoint 97", "fodp"));
    HvCefClientPptApp app{rig.Environment()};
    ASSERT_TRUE(app.EditRemotePpt(kFileUrl, kUploadUrl));
    const std::string path = rig.transfers.downloads.at(0).path;
    const std::string before = ReadFile(path);
    const Reference<frame::XModel> model = Edited(path);
    ASSERT_TRUE(model.is());
    DispatchOnFrame(model->getCurrentController()->getFrame(), ".uno:Save");
    ASSERT_TRUE(WaitUntil([&] { return rig.transfers.uploads.size() == 1; }, 20000));
    WaitUntil([] { return false; }, 500);
    ASSERT_EQ(rig.transfers.uploads.size(), 1u);
    const auto& upload = rig.transfers.uploads[0];
    // The presentation's upload is the downloaded file itself. Its body must differ from the bytes
    // before the save and match the file's contents after it, so it is what the suite wrote.
    EXPECT_EQ(upload.path, path);
    EXPECT_EQ(upload.cookie, "JSESSIONID=77");
    EXPECT_NE(upload.body, before);
    EXPECT_EQ(upload.body, ReadFile(path)); // what the suite wrote
    EXPECT_EQ(DocumentFilter(path), "MS PowerPoint 97");
}
