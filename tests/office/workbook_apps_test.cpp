// HvCefClientExcelApp and HvCefClientPptApp against the test spreadsheet and presentation servers.

#include <gtest/gtest.h>

#include "office/hv_cef_client_excel_app.h"
#include "office/hv_cef_client_ppt_app.h"
#include "office/hv_office_automation.h"
#include "office/hv_office_text.h"
#include "office_doubles.h"
#include "test_workbook_servers.h"

namespace {

// Every open in these tests downloads from this URL, which the fixture serves with the body "v1".
constexpr char kUrl[] = "http://127.0.0.1/files/f";
// The edit calls take this as the upload target, and the fixture gives it a session cookie that
// each upload must carry.
constexpr char kUpload[] = "http://127.0.0.1/upload?id=3";
using Kind = TestOfficeApp::Kind;

// Registers the test spreadsheet and presentation servers in the rig's registry. The constructor
// body runs after every member exists, so the apps are built before registration but always before
// a test body calls them.
struct WorkbookAppsTest : testing::Test {
    WorkbookAppsTest()
    {
        excel.Register(rig.registry);
        ppt.Register(rig.registry);
        rig.transfers.served[kUrl] = "v1";
        rig.cookies.text[kUpload] = "JSESSIONID=Z9;path=/";
    }

    // Named after the running test. It is declared first because the members below it are built in
    // declaration order, and both apps take rig.Environment() during construction.
    OfficeRig rig{testing::UnitTest::GetInstance()->current_test_info()->name()};
    TestOfficeApps excel{Kind::Spreadsheet};
    TestOfficeApps ppt{Kind::Presentation};
    HvCefClientExcelApp excelApp{rig.Environment()};
    HvCefClientPptApp pptApp{rig.Environment()};
};

TEST_F(WorkbookAppsTest, WorkbooksOpenArgumentsForViewAndEdit)
{
    // Both modes run against one fixture. The log is cleared on each pass so that at(0) sees this
    // pass's Workbooks.Open and not the previous one.
    for (const bool view : {true, false}) {
        SCOPED_TRACE(view ? "view" : "edit");
        excel.Log()->Clear();
        ASSERT_TRUE(view ? excelApp.ViewRemoteExcel(kUrl) : excelApp.EditRemoteExcel(kUrl, kUpload));
        const std::string path = excelApp.OpenedFilePath();
        EXPECT_EQ(path.substr(path.size() - 4), ".xls");
        EXPECT_EQ(rig.transfers.downloads.back().dialog, IHvOfficeTransfers::Dialog::Stages);
        // The expected Workbooks.Open call has 13 arguments: the downloaded path, a missing second
        // argument, and a third (ReadOnly) that is true only when viewing. Every later argument is
        // missing.
        std::vector<Variant> expected{Variant::Bstr(ToUtf16(path)), Variant::Missing(),
                                      view ? Variant::Bool(true) : Variant::Missing()};
        expected.resize(13, Variant::Missing());
        EXPECT_EQ(excel.Log()->CallsOf("Workbooks", Excel::Workbooks::Open).at(0).args, Records(expected));
        EXPECT_TRUE(excel.Last().Visible());
        // A sink is connected in view mode too, even though viewed saves upload nothing (see
        // ViewedWorkbookSavesUploadNothing).
        EXPECT_EQ(excel.Last().ConnectedSinks(), 1); // events in both modes
    }
}

// Each user save makes a new SaveCopyAs copy and uploads that copy, in save order. The path the
// client opened stays the same throughout.
TEST_F(WorkbookAppsTest, EachExcelSaveUploadsAFreshCopyInOrder)
{
    ASSERT_TRUE(excelApp.EditRemoteExcel(kUrl, kUpload));
    const std::string opened = excelApp.OpenedFilePath();
    EXPECT_TRUE(excel.Last().UserSave(0, "v2")); // the server's own save is not cancelled
    EXPECT_TRUE(excel.Last().UserSave(0, "v3"));
    // ownSaves of 2 shows that the workbook's own save went through on both saves.
    EXPECT_EQ(excel.Last().File(0).ownSaves, 2);

    const auto& copies = excel.Last().File(0).copies;
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], copies[1]);
    ASSERT_EQ(rig.transfers.uploads.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.transfers.uploads[i].path, copies[i]);
        // rfind with position 0 is a prefix test: each copy lies under the cache folder and its
        // name starts with "pkm".
        EXPECT_EQ(copies[i].rfind(rig.cache.string() + "/pkm", 0), 0u);
        EXPECT_EQ(copies[i].substr(copies[i].size() - 4), ".xls");
        EXPECT_EQ(rig.transfers.uploads[i].url, kUpload);
        EXPECT_EQ(rig.transfers.uploads[i].cookie, "JSESSIONID=Z9;path=/");
    }
    EXPECT_EQ(rig.transfers.uploads[0].body, "v2");
    EXPECT_EQ(rig.transfers.uploads[1].body, "v3");
    EXPECT_EQ(excelApp.OpenedFilePath(), opened);
    EXPECT_EQ(excel.Log()->CallsOf("Workbook", Excel::Workbook::SaveCopyAs)[0].args,
              Records({Variant::Bstr(ToUtf16(copies[0]))}));
}

TEST_F(WorkbookAppsTest, ViewedWorkbookSavesUploadNothing)
{
    ASSERT_TRUE(excelApp.ViewRemoteExcel(kUrl));
    EXPECT_TRUE(excel.Last().UserSave(0, "v2"));
    EXPECT_TRUE(rig.transfers.uploads.empty());
    EXPECT_TRUE(excel.Log()->CallsOf("Workbook", Excel::Workbook::SaveCopyAs).empty());
}

// The server holds two workbooks. Closing the one the client did not open must leave the sink
// connected and the application held.
TEST_F(WorkbookAppsTest, CloseOfTheOpenedWorkbookDisconnectsAndAnotherDoesNot)
{
    ASSERT_TRUE(excelApp.EditRemoteExcel(kUrl, kUpload));
    TestOfficeApp& server = excel.Last();
    const std::string other = (rig.cache / "other.xls").string();
    // The other workbook must exist on disk before the server can open it.
    std::ofstream(other) << "x";
    server.Open(other, false);
    server.UserClose(1);
    EXPECT_EQ(server.ConnectedSinks(), 1);
    EXPECT_TRUE(excelApp.HoldsApplication());

    // Index 0 is the client's workbook. Closing it disconnects the sink and releases the
    // application without calling Quit, so a later save uploads nothing.
    server.UserClose(0); // the owner lets go inside the sink's own event
    EXPECT_EQ(server.ConnectedSinks(), 0);
    EXPECT_FALSE(excelApp.HoldsApplication());
    EXPECT_FALSE(server.QuitCalled());
    server.UserSave(0, "later");
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

// Unlike Excel, which uploads a copy, PowerPoint uploads the opened file itself. Its Open gets
// path, 0, 0, 1, Visible is set to 1, and the window state is expected to be 3.
TEST_F(WorkbookAppsTest, PresentationOpenAndUploadAfterTheSave)
{
    ASSERT_TRUE(pptApp.EditRemotePpt(kUrl, kUpload));
    const std::string opened = pptApp.OpenedFilePath();
    EXPECT_EQ(opened.substr(opened.size() - 4), ".ppt");
    EXPECT_EQ(ppt.Log()->CallsOf("Presentations", PowerPoint::Presentations::Open).at(0).args,
              Records({Variant::Bstr(ToUtf16(opened)), Variant::I4(0), Variant::I4(0), Variant::I4(1)}));
    EXPECT_EQ(ppt.Log()->CallsOf("Application", PowerPoint::Application::Visible).at(0).args,
              Records({Variant::I4(1)}));
    EXPECT_EQ(ppt.Last().WindowState(), 3);

    EXPECT_TRUE(ppt.Last().UserSave(0, "slides v2"));
    ASSERT_EQ(rig.transfers.uploads.size(), 1u);
    EXPECT_EQ(rig.transfers.uploads[0].path, opened);
    EXPECT_EQ(rig.transfers.uploads[0].body, "slides v2"); // written before the upload
    EXPECT_TRUE(rig.boxes.Shown().empty());                // the readability check passed

    ppt.Last().UserClose(0);
    EXPECT_EQ(ppt.Last().ConnectedSinks(), 0);
    EXPECT_FALSE(pptApp.HoldsApplication());
}

TEST_F(WorkbookAppsTest, ViewedPresentationSavesUploadNothing)
{
    ASSERT_TRUE(pptApp.ViewRemotePpt(kUrl));
    // In view mode the second Open argument is "1", whereas edit mode passes 0.
    EXPECT_EQ(ppt.Log()->CallsOf("Presentations", PowerPoint::Presentations::Open).at(0).args.at(1).value, "1");
    ppt.Last().UserSave(0, "x");
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

// With both ProgIDs unregistered neither app can start its server. Each shows its own failure box,
// and each downloaded file is removed while a ".tmp" file with the same stem remains.
TEST_F(WorkbookAppsTest, StartFailureDeletesTheDownloadedFile)
{
    rig.registry.Unregister(Excel::kProgId);
    rig.registry.Unregister(PowerPoint::kProgId);
    EXPECT_FALSE(excelApp.EditRemoteExcel(kUrl, kUpload));
    EXPECT_FALSE(pptApp.ViewRemotePpt(kUrl));
    const auto shown = rig.boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "打开Excel失败！");
    EXPECT_EQ(shown[1].text, "打开PPT失败！");
    EXPECT_EQ(shown[0].caption, "HvClinetV3.0");
    for (const auto& download : rig.transfers.downloads) {
        EXPECT_FALSE(std::filesystem::exists(download.path));
        // Drops the four-character extension, for example ".xls", and appends ".tmp".
        EXPECT_TRUE(std::filesystem::exists(download.path.substr(0, download.path.size() - 4) + ".tmp"));
    }
}

TEST_F(WorkbookAppsTest, WithoutConnectionPointTheFileOpensAndSavesAreNotUploaded)
{
    // Without a connection point the edit still succeeds and shows one box, but no sink sees the
    // saves, so nothing is uploaded.
    excel.options.noConnectionPoint = true;
    EXPECT_TRUE(excelApp.EditRemoteExcel(kUrl, kUpload));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, "Couldn't?find?connection?point?via?event?GUID.");
    excel.Last().UserSave(0, "v2");
    EXPECT_TRUE(rig.transfers.uploads.empty());
}

TEST_F(WorkbookAppsTest, WithoutContainerTheServerIsNotQuitAndOpensWithoutEvents)
{
    // Without a connection point container the edit still succeeds: the server is not quit, the
    // file is open and no box is shown.
    ppt.options.noContainer = true;
    EXPECT_TRUE(pptApp.EditRemotePpt(kUrl, kUpload));
    EXPECT_FALSE(ppt.Last().QuitCalled());
    EXPECT_EQ(ppt.Last().FileCount(), 1);
    EXPECT_TRUE(rig.boxes.Shown().empty());
}

TEST_F(WorkbookAppsTest, HandlerErrorsAreShown)
{
    ASSERT_TRUE(excelApp.EditRemoteExcel(kUrl, kUpload));
    // SaveCopyAs fails only after the open, so the save handler hits the error. The user's save is
    // not cancelled, nothing is uploaded, and the box shows the HRESULT (E_FAIL is 0x80004005).
    excel.Log()->FailOn("Workbook", Excel::Workbook::SaveCopyAs, E_FAIL);
    EXPECT_TRUE(excel.Last().UserSave(0, "v2"));
    EXPECT_TRUE(rig.transfers.uploads.empty());
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, "Error in Try..Catch was 0x80004005");
}

} // namespace
