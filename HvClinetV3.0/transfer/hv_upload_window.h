#pragma once
// The upload's progress window as the large-file upload sees it: one file posted to a URL while
// keep-alive requests go out, the server's reply back. The program's is CUploadFileDlg
// (HvQtUploadWindow); tests record the calls.

#include <optional>
#include <string>

#include "transfer/hv_keep_alive.h"

class IHvUploadWindow {
public:
    virtual ~IHvUploadWindow() = default;

    // Posts the file at `path` to `url`, asking for `keepAlive` every 300 seconds while it runs (on a
    // thread of its own, never waited for). The server's reply after a successful upload; nullopt
    // after a failure the window has shown.
    virtual std::optional<std::string> Upload(const std::string& url, const std::string& path,
                                              HvKeepAlive::Request keepAlive) = 0;
};
