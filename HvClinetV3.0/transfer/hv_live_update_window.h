#pragma once
// The update's progress window as liveUpdate sees it: it brings the installer into a file, checks
// it and starts it. The program's is CLiveUpdateDlg (HvQtLiveUpdateWindow); tests record the calls.

#include <string>

#include "platform/message_box.h"

class IHvLiveUpdateWindow {
public:
    virtual ~IHvLiveUpdateWindow() = default;

    // Brings the installer from `url` (https, of a trusted host) into `path`, an existing empty file
    // of the caller's, checks its update digest against `expectedDigest` and starts the checked file.
    // True once the installer runs; false after a failure the window has shown (the caller deletes
    // the file).
    virtual bool DownloadCheckAndStart(const std::string& url, const std::string& path,
                                       const std::string& expectedDigest) = 0;
};

// The box of an installer that could not be downloaded (or was refused before any request).
MessageBoxRequest LiveUpdateDownloadFailedBox();
