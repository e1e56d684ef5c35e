#pragma once
// The update's progress window ("正在升级......"): brings the installer from an https URL into the
// file the caller made for it, with the status and progress of the staged download dialog, then
// checks the file's update digest against the expected text and, when they are equal, starts that
// very file (the descriptor that was checked) as a program of its own.
//
// The transfer checks the server's certificate and follows a redirect only on the same host over
// https. The digest is computed on the worker, after the download; a file that cannot be read
// counts as a mismatch.
//
// Use: construct on the caller's stack (GUI thread), SetUrl, SetLocalPath (an existing empty file of
// the caller's), SetExpectedDigest, then exec(): 1 once the installer has started, 0 after a
// failure the user has been shown (the caller deletes the file). Enter, Escape and closing the
// window do nothing. The boxes, the cookie mirror and the process control are borrowed and must
// outlive the dialog.

#include <memory>
#include <optional>
#include <string>

#include "transfer/hv_download_file_dlg.h"
#include "transfer/hv_live_update_window.h"

class IProcessControl;

// The digest's pass phrase and where the download's TLS trust comes from (a PEM file; empty: the
// system's certificates).
struct HvLiveUpdateKeys {
    std::string passphrase;
    std::string caFile;
};

class CLiveUpdateDlg final : public CDowloadFileDlg {
public:
    CLiveUpdateDlg(IMessageBox& boxes, const HvCookieSynchronizer& cookies, IProcessControl& processes,
                   HvLiveUpdateKeys keys, QWidget* parent = nullptr);

    // The page's text, compared exactly.
    void SetExpectedDigest(std::string digest) { m_expectedDigest = std::move(digest); }

private:
    // What the worker hands over: the file it brought, open, and its digest. Written by the worker
    // before it posts its result, read on the GUI thread after it.
    struct Arrival {
        Arrival() = default;
        Arrival(const Arrival&) = delete;
        Arrival& operator=(const Arrival&) = delete;
        ~Arrival();
        int installer = -1;
        std::optional<std::string> digest;
    };

    MessageBoxRequest FailureBox() const override { return LiveUpdateDownloadFailedBox(); }
    int OnArrival() override;
    int Refuse();

    IProcessControl& m_processes;
    std::string m_expectedDigest;
    std::shared_ptr<Arrival> m_arrival;
};
