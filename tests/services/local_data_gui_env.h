#pragma once
// The client under Xvfb against stand-ins on loopback: the browser application handler with its
// profile, the program's bridge and services (the store and the uploads' folders in a temporary
// folder, the file dialog the scripted double, a clock that makes an upload's keep-alive due at once;
// boxes, processes and the main window doubles too). Set up once by the test program's main function.

#include <QString>
#include <QVariant>

#include <filesystem>

#include "cookies/hv_cookie_synchronizer.h"
#include "support/recording_message_box.h"
#include "services/hv_local_store.h"
#include "support/scripted_open_file_dialog.h"
#include "standin/standin_server.h"

class QWebEnginePage;

struct LocalDataEnvironment {
    HvLocalStore& store;
    ScriptedOpenFileDialog& dialog;
    HvCookieSynchronizer& cookies; // the mirror of the profile's cookies
    StandinServer& http;           // 127.0.0.1, the stand-in of the browser fixtures
    StandinServer& httpOtherPort;  // 127.0.0.1 on another port
    StandinServer& https;          // 127.0.0.1 over TLS (the test program ignores certificate errors)
    StandinServer& untrusted;      // 127.0.0.2: a host outside the trusted list
    RecordingMessageBox& boxes;
    const std::filesystem::path& uploadTemp; // where each upload makes its private folder
};

LocalDataEnvironment& Env();
void SetLocalDataEnvironment(LocalDataEnvironment* environment);
