#pragma once
// Doubles around the Office objects: the transfers (recorded; a download copies a served body or
// fails), the browser's cookies (scripted), and one environment with the test servers registered.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "office/hv_office_environment.h"
#include "platform/automation/progid_registry.h"
#include "platform/desktop_windows.h"
#include "support/capturing_debug_output.h"
#include "support/fake_clock.h"
#include "support/recording_message_box.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

class RecordingTransfers final : public IHvOfficeTransfers {
public:
    struct Upload {
        std::string url, path, cookie, body;
    };
    struct Download {
        Dialog dialog;
        std::string url, path, cookie;
        bool quiet;
    };

    void DownloadWithDialog(Dialog dialog, const std::string& url, const std::string& path) override
    {
        downloads.push_back({dialog, url, path, {}, false});
        if (const auto it = served.find(url); it != served.end())
            std::ofstream(path, std::ios::binary) << it->second;
    }
    int DownloadQuietly(const std::string& url, const std::string& path, const std::string& cookie) override
    {
        downloads.push_back({Dialog::Counts, url, path, cookie, true});
        const auto it = served.find(url);
        if (it == served.end())
            return quietFailure;
        std::ofstream(path, std::ios::binary) << it->second;
        return 0;
    }
    int UploadWithCookie(const std::string& url, const std::string& path, const std::string& cookie) override
    {
        uploads.push_back({url, path, cookie, ReadFile(path)});
        steps.push_back("begin " + std::to_string(uploads.size()));
        const size_t number = uploads.size();
        if (whileUploading)
            whileUploading(number); // a slow server: the program's event loop goes on meanwhile
        steps.push_back("end " + std::to_string(number));
        return 1;
    }

    std::map<std::string, std::string> served; // url -> body
    int quietFailure = 22;                     // CURLE_HTTP_RETURNED_ERROR
    std::vector<Download> downloads;
    std::vector<Upload> uploads;
    // "begin N" and "end N" of each upload, in the order they happened.
    std::vector<std::string> steps;
    // Runs inside the upload numbered N (from 1), after its file was read.
    std::function<void(size_t)> whileUploading;
};

class ScriptedCookies final : public IHvOfficeCookies {
public:
    std::string GetCookieString(const std::string& url) override { return text[url]; }
    std::string GetCookieValue(const std::string& url, const std::string& name) override
    {
        return name == "JSESSIONID" ? session[url] : std::string();
    }
    std::map<std::string, std::string> text;
    std::map<std::string, std::string> session;
};

// The environment of one test: a fresh cache folder and every service a double. The folder lies in
// a private one: the same test may run in another process at the same time (an ASan build, another
// run), and a shared name would let either remove or fill the other's files.
struct OfficeRig {
    explicit OfficeRig(const std::string& name) : cache(scratch / ("office_rig_" + name))
    {
        std::filesystem::create_directories(cache);
    }

    HvOfficeEnvironment Environment()
    {
        return HvOfficeEnvironment{registry, boxes, windows,        transfers,     cookies,
                                   debug,    clock, cache.string(), "HvClinetV3.0"};
    }
    // The names in the cache folder.
    std::vector<std::string> CacheFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(cache))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScratchFolder scratch; // removed with everything in it when the rig goes
    std::filesystem::path cache;
    ProgIdRegistry registry;
    RecordingMessageBox boxes;
    DesktopWindowBoard windows;
    RecordingTransfers transfers;
    ScriptedCookies cookies;
    CapturingDebugOutput debug;
    FakeClock clock;
};
