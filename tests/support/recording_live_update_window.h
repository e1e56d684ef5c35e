#pragma once
// Test double of the update's window: records each update with what the file at its path held then,
// runs `during` inside the call (as a page could call in while the real window's event loop runs)
// and answers `starts` (true: the installer runs; false: a failure the window would have shown).

#include <functional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "transfer/hv_live_update_window.h"

class RecordingLiveUpdateWindow final : public IHvLiveUpdateWindow {
public:
    struct Update {
        std::string url;
        std::string path;
        std::string digest;
        bool fileWasThere;
    };

    bool DownloadCheckAndStart(const std::string& url, const std::string& path,
                               const std::string& expectedDigest) override
    {
        updates.push_back({url, path, expectedDigest, std::filesystem::is_regular_file(path)});
        if (during)
            during();
        return starts;
    }

    std::vector<Update> updates;
    bool starts = true;
    std::function<void()> during;
};
