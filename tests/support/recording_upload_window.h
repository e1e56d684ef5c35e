#pragma once
// Test double of the large-file upload's window: records each upload with the bytes the file held
// when the window got it, asks for the keep-alive once (as the window does after 300 seconds), and
// answers with `reply` (nullopt: a failure the window would have shown).

#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "transfer/hv_upload_window.h"

class RecordingUploadWindow final : public IHvUploadWindow {
public:
    struct Sent {
        std::string url;
        std::string path;
        std::string bytes;
    };

    std::optional<std::string> Upload(const std::string& url, const std::string& path,
                                      HvKeepAlive::Request keepAlive) override
    {
        uploads.push_back({url, path, ReadFile(path)});
        keepAlive([] { return false; });
        return reply;
    }

    std::vector<Sent> uploads;
    std::optional<std::string> reply = std::string(R"({"success":"ok"})");
};
