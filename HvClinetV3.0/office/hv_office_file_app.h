#pragma once
// What the spreadsheet and presentation objects share: one server file at a time, viewed or edited,
// with the server's events connected in both modes; letting go of the previous application before
// each operation (without telling it to quit), and again when the opened file closes.
//
// A server without a connection-point container opens the file without events (it is not told to
// quit and then driven on); one without the event interface's connection point says so first.
//
// GUI thread, like the Word object; a page call that arrives while an operation's modal windows run
// is refused. Owned by whoever builds the bridge's services; the environment outlives it.

#include <optional>
#include <string>

#include "office/hv_com_event_sink.h"
#include "office/hv_office_environment.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_driver.h"

class HvOfficeFileApp {
public:
    HvOfficeFileApp(const HvOfficeFileApp&) = delete;
    HvOfficeFileApp& operator=(const HvOfficeFileApp&) = delete;

    const std::string& OpenedFilePath() const { return m_opened; }
    bool HoldsApplication() const { return static_cast<bool>(m_application); }

protected:
    struct Kind {
        const char16_t* progId;
        Guid events;
        const char* extension;    // of every temporary file, whatever the server file holds
        const char* startFailure; // the box when the server cannot be started
        DISPID fullName;          // of a workbook or presentation
    };
    HvOfficeFileApp(HvOfficeEnvironment env, Kind kind);
    // Disconnects (the server's events must not reach an object that is gone), without quitting it.
    ~HvOfficeFileApp();

    // View (no upload URL) or edit; true when the server opened the file.
    bool ViewOrEdit(const std::string& url, const std::optional<std::string>& uploadUrl);
    // The server's close of `file`: when it is the opened file, disconnect and let go.
    void FileClosed(IDispatch* file);
    // Whether a save of `file` concerns the edited file.
    bool IsEditedFile(const DispatchDriver& file) const;
    // A new temporary file name of this kind; empty when none can be made.
    std::string MakeTempPath() const;
    void ShowError(const AutomationError& error) const;

    // The kind's own parts: its sink with this object as owner, what makes the server visible,
    // and the open call.
    virtual ComPtr<HvComEventSink> MakeSink() = 0;
    virtual void ShowApplication() = 0;
    virtual void OpenFile(const std::string& path, bool view) = 0;

    HvOfficeEnvironment m_env;
    DispatchDriver m_application;
    std::string m_uploadUrl;
    bool m_view = true;

private:
    void LetGo();
    bool Start();

    Kind m_kind;
    ComPtr<IConnectionPoint> m_connectionPoint;
    ComPtr<HvComEventSink> m_sink;
    std::string m_opened;
    bool m_inOperation = false;
};
