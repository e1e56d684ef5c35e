#pragma once
// The Office end-to-end tests' environment, set up once by their main function (see there).

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cookies/hv_cookie_synchronizer.h"
#include "support/recording_message_box.h"
#include "standin/standin_server.h"
#include "test_word.h"
#include "test_workbook_servers.h"

// One upload that reached /office/upload.
struct OfficeUpload {
    std::string cookie; // the Cookie header
    std::string fileName;
    std::string bytes;
};

struct OfficeGuiEnvironment {
    StandinServer& http;           // serves /office/doc/<name> and takes /office/upload
    HvCookieSynchronizer& cookies; // the mirror of the profile's cookies
    RecordingMessageBox& boxes;
    ProgIdRegistry& servers; // the program's registry of automation servers
    TestWord& word;
    TestOfficeApps& excel;
    TestOfficeApps& ppt;

    std::vector<OfficeUpload> Uploads();

    std::mutex mutex;                             // the stand-in's thread writes, the test reads
    std::map<std::string, std::string> documents; // name -> body
    std::vector<OfficeUpload> uploads;
};

OfficeGuiEnvironment& Env();
