// A save the user makes while the upload of the previous one is still running reaches the upload
// URL too, after it and holding the later edit; for the word processor, the spreadsheet and the
// presentation served by the suite, driven by the client's objects as on a page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "office/hv_cef_client_excel_app.h"
#include "office/hv_cef_client_ppt_app.h"
#include "office/hv_cef_client_word_app.h"
#include "office/uno/hv_uno_file_server.h"
#include "office/uno/hv_uno_strings.h"
#include "office/uno/hv_uno_word_server.h"
#include "office_doubles.h"
#include "office_suite.h"

using namespace css;
using css::uno::Reference;

namespace {

// The client is given these URLs. rig.transfers serves the document under kFileUrl and records
// each upload made to kUploadUrl.
constexpr char kFileUrl[] = "http://127.0.0.1/files/lesson";
constexpr char kUploadUrl[] = "http://127.0.0.1/upload?id=5";
// How long the first upload takes: the second save is made at its start.
constexpr int kSlowUploadMs = 3000;

// An edit of the document: text added to a text document, any other only marked as changed.
void EditModel(const Reference<frame::XModel>& model, const std::string& text)
{
    // Only text documents get the string. The spreadsheet and presentation models fail this query
    // and go straight to setModified.
    if (const Reference<text::XTextDocument> document(model, uno::UNO_QUERY); document.is()) {
        const Reference<text::XText> body = document->getText();
        body->insertString(body->getEnd(), HvToOUString(text), false);
    }
    // Setting the flag for every kind leaves the suite something to save, even where no text was
    // inserted.
    Reference<util::XModifiable>(model, uno::UNO_QUERY_THROW)->setModified(true);
}

// One document kind for the test loop: a factory for the source file, the server registered in the
// rig's registry, and the client call that opens it for editing.
struct Kind {
    const char* name;
    std::function<std::string()> makeDocument;
    std::function<void(OfficeRig&)> registerServer;
    // Opens the served document for editing through the client's object, which it returns; null
    // when that failed.
    std::function<std::shared_ptr<void>(OfficeRig&)> edit;
};

std::vector<Kind> Kinds()
{
    // The word processor is registered with HvUnoWordServer and the other two with
    // HvUnoFileServer. The spreadsheet and presentation are written as flat XML (fods, fodp) and
    // made with the Excel and PowerPoint 97 filters.
    return {
        {"word processor", [] { return MakeDocument("during.doc", "first version\n", "MS Word 97"); },
         [](OfficeRig& rig) { HvUnoWordServer::Register(rig.registry, SharedOffice(), rig.windows); },
         [](OfficeRig& rig) -> std::shared_ptr<void> {
             auto app = std::make_shared<HvCefClientWordApp>(rig.Environment());
             // Returning shared_ptr<void> lets all three client classes fit one signature. It
             // keeps the app alive for the loop iteration, and a failed edit call yields null.
             return app->EditRemoteWord(kFileUrl, kUploadUrl) ? app : nullptr;
         }},
        {"spreadsheet",
         [] {
             return MakeDocument(
                 "during.xls",
                 FlatDocument("spreadsheet",
                              "<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-row>"
                              "<table:table-cell office:value-type=\"string\"><text:p>marks</text:p>"
                              "</table:table-cell></table:table-row></table:table></office:spreadsheet>"),
                 "MS Excel 97", "fods");
         },
         [](OfficeRig& rig) { HvUnoFileServer::Register(rig.registry, SharedOffice(), rig.windows); },
         [](OfficeRig& rig) -> std::shared_ptr<void> {
             auto app = std::make_shared<HvCefClientExcelApp>(rig.Environment());
             return app->EditRemoteExcel(kFileUrl, kUploadUrl) ? app : nullptr;
         }},
        {"presentation",
         [] {
             return MakeDocument(
                 "during.ppt",
                 FlatDocument("presentation",
                              "<office:presentation><draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" "
                              "svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"3cm\"><draw:text-box>"
                              "<text:p>lesson slide</text:p></draw:text-box></draw:frame></draw:page>"
                              "</office:presentation>"),
                 "MS PowerPoint 97", "fodp");
         },
         [](OfficeRig& rig) { HvUnoFileServer::Register(rig.registry, SharedOffice(), rig.windows); },
         [](OfficeRig& rig) -> std::shared_ptr<void> {
             auto app = std::make_shared<HvCefClientPptApp>(rig.Environment());
             return app->EditRemotePpt(kFileUrl, kUploadUrl) ? app : nullptr;
         }},
    };
}

} // namespace

TEST(SavesDuringUpload, ASaveMadeWhileTheLastIsUploadingIsUploadedAfterIt)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The rig name takes the first letter of the kind, so the three iterations get during_w,
        // during_s and during_p.
        OfficeRig rig(std::string("during_") + kind.name[0]);
        kind.registerServer(rig);
        rig.cookies.text[kUploadUrl] = "JSESSIONID=5";
        // makeDocument writes the file and returns its path. Its bytes become what the rig serves
        // under kFileUrl.
        rig.transfers.served[kFileUrl] = ReadFile(kind.makeDocument());
        const std::shared_ptr<void> app = kind.edit(rig);
        ASSERT_TRUE(app);
        // The first recorded download is the local copy the suite opened. Its model is then looked
        // up by that path, and the save commands are dispatched on its frame.
        const std::string path = rig.transfers.downloads.at(0).path;
        const Reference<frame::XModel> model = ModelOf(path);
        ASSERT_TRUE(model.is());
        const Reference<frame::XFrame> frame = model->getCurrentController()->getFrame();

        // The user saves again while the first save is being uploaded to a slow server.
        rig.transfers.whileUploading = [&](size_t number) {
            // Only upload number 1 starts the nested save, so the second upload does not start a
            // third.
            if (number != 1)
                return;
            EditModel(model, " second edit");
            DispatchOnFrame(frame, ".uno:Save");
            // Holding the callback for kSlowUploadMs keeps upload 1 in progress while the second
            // save is made and handled.
            WaitUntil([] { return false; }, kSlowUploadMs);
        };
        EditModel(model, " first edit");
        DispatchOnFrame(frame, ".uno:Save");
        // Without a second upload, the later save was lost. The result is kept so that the order
        // and content checks run only when that upload exists.
        const bool second = WaitUntil([&] { return rig.transfers.uploads.size() >= 2; }, kSuiteWaitMs);
        EXPECT_TRUE(second) << rig.transfers.uploads.size() << " upload(s)";
        if (second) {
            EXPECT_TRUE(WaitUntil([&] { return rig.transfers.steps.size() == 4; }, kSuiteWaitMs));
            // The steps must not interleave: begin 2 comes only after end 1, so the second upload
            // waits for the first to finish.
            EXPECT_EQ(rig.transfers.steps, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
        }
        // Only the word processor's bodies are searched for text, because EditModel inserts
        // strings only into text documents.
        if (second && std::string(kind.name) == "word processor") {
            const std::string copy = TestFolder() + "/second-upload.doc";
            // Each body is written to the same file so DocumentText can read it. The second upload
            // must hold the later edit and the first must not, so each upload carries its own
            // save.
            std::ofstream(copy, std::ios::binary) << rig.transfers.uploads[1].body;
            EXPECT_NE(DocumentText(copy).find("second edit"), std::string::npos) << DocumentText(copy);
            std::ofstream(copy, std::ios::binary) << rig.transfers.uploads[0].body;
            EXPECT_EQ(DocumentText(copy).find("second edit"), std::string::npos);
        }
        // Any message box shown during the run counts as a failure for this kind.
        for (const auto& box : rig.boxes.Shown())
            ADD_FAILURE() << box.text;
        // Cleared before closing, so no later upload in this rig calls back into a model that is
        // being closed.
        rig.transfers.whileUploading = nullptr;
        Reference<util::XCloseable>(model, uno::UNO_QUERY_THROW)->close(true);
    }
}
