// The main function of the Office end-to-end tests under Xvfb: the program's services and bridge on
// the browser's profile, with the test word processor, spreadsheet and presentation servers registered in the
// program's registry of automation servers, and the stand-in with the routes these tests add.

#include <gtest/gtest.h>

#include "office_gui_env.h"
#include "support/browser_test_program.h"
#include "support/gui_support.h"
#include "support/program_bridge_rig.h"
#include "support/stepping_clock.h"

namespace {

OfficeGuiEnvironment* g_environment = nullptr;

// The multipart parts of one upload to /office/upload.
void AddOfficeRoutes(StandinServer& http, OfficeGuiEnvironment& env)
{
    http.Http().Get(R"(/office/doc/([^/]+))", [&env](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(env.mutex);
        response.set_content(env.documents[request.matches[1].str()], "application/octet-stream");
    });
    http.Http().Post("/office/upload", [&env](const httplib::Request& request, httplib::Response& response,
                                              const httplib::ContentReader& reader) {
        OfficeUpload upload{request.get_header_value("Cookie"), {}, {}};
        reader(
            [&](const httplib::MultipartFormData& header) {
                upload.fileName = header.filename;
                return true;
            },
            [&](const char* data, std::size_t length) {
                upload.bytes.append(data, length);
                return true;
            });
        {
            std::lock_guard lock(env.mutex);
            env.uploads.push_back(upload);
        }
        response.set_content(R"({"success":"ok"})", "application/json");
    });
}

} // namespace

OfficeGuiEnvironment& Env()
{
    return *g_environment;
}

std::vector<OfficeUpload> OfficeGuiEnvironment::Uploads()
{
    std::lock_guard lock(mutex);
    return uploads;
}

int main(int argc, char** argv)
{
    BrowserTestProgram program(argc, argv);

    StandinServer http;
    const std::filesystem::path cache = program.FilePath("cache").toStdString();
    std::filesystem::create_directory(cache);
    SteppingClock uploadClock;
    ProgramBridgeRig rig(program.App(), program.Profile(), program.FilePath("vks.dat"), uploadClock, cache);

    // Registered only here: the program registers no office server.
    TestWord word(rig.desktopWindows);
    TestOfficeApps excel(TestOfficeApp::Kind::Spreadsheet);
    TestOfficeApps ppt(TestOfficeApp::Kind::Presentation);
    word.Register(rig.officeServers);
    excel.Register(rig.officeServers);
    ppt.Register(rig.officeServers);

    OfficeGuiEnvironment environment{http, rig.assembly.Services().Cookies(), rig.boxes, rig.officeServers, word, excel,
                                     ppt};
    g_environment = &environment;
    AddOfficeRoutes(http, environment);
    if (!http.Start(0))
        return 2;
    SetTestEnvironment(&program.App(), &http);

    return RUN_ALL_TESTS();
}
