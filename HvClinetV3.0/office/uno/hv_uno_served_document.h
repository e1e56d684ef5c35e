#pragma once
// A document opened by one of the Office servers over the suite: published as a desktop window
// (raised through the suite), its frame's save commands, its bypassing saves and its closing by the
// user or the suite reported to the server that opened it.
//
// GUI thread; shared by the server that opened it and the automation objects that reach it. The
// window board is borrowed and outlives it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "office/uno/hv_office_process.h"
#include "office/uno/hv_uno_document.h"
#include "platform/desktop_windows.h"

class HvUnoServedDocument final : public std::enable_shared_from_this<HvUnoServedDocument>, private IPublishedWindow {
public:
    using Pointer = std::shared_ptr<HvUnoServedDocument>;
    using CommandHandler = std::function<void(const Pointer&, const HvUnoSaveRequest&)>;
    using SavedHandler = std::function<void(const Pointer&)>;
    using ClosedHandler = std::function<void(const Pointer&)>;

    // Opens `path` in the suite and publishes its window with the class `windowClass`; throws
    // HvUnoCallError when the suite cannot be reached or cannot open it.
    static Pointer Open(HvOfficeProcess& office, const std::string& path, const HvUnoOpenOptions& options,
                        DesktopWindowBoard& windows, std::string windowClass);
    ~HvUnoServedDocument() override;
    HvUnoServedDocument(const HvUnoServedDocument&) = delete;
    HvUnoServedDocument& operator=(const HvUnoServedDocument&) = delete;

    // From now on the frame's save commands go to `onCommand` (none: they stay with the suite),
    // saves past them to `onSaved`, and its closing by the user or the suite to `onClosed` (the
    // document is Closed by then; a suite with windows that has no document left is then ended);
    // all run queued, and only while this document lives.
    void Listen(CommandHandler onCommand, SavedHandler onSaved, ClosedHandler onClosed);

    // Whether the suite can be reached (a server is created only then); says why not on the log.
    static bool SuiteReachable(HvOfficeProcess& office);

    HvUnoDocument& Uno() { return *m_document; }
    // Carries out a save command the sinks let pass; a failure goes to the log (the suite's
    // command had no one to answer either).
    void Forward(const HvUnoSaveRequest& request);
    // After the save `request` was handled: when the user chose it in the suite's question on
    // closing, the document now closes as the user asked.
    void GoOnClosing(const HvUnoSaveRequest& request);
    // Publishes the window's title anew after the document was saved under another name, so that
    // it is found by its new file name.
    void RenewTitle();
    bool Closed() const { return m_closed; }
    // Closes the document without saving and withdraws its window; throws HvUnoCallError.
    void Close();
    // Takes the document as closed without a call into the suite (it was closed there, or the
    // suite ended) and withdraws its window.
    void Gone();

    // The Save As command being decided by the sinks (the Save As dialog carries it out).
    std::optional<HvUnoSaveRequest> pendingSaveAs;

private:
    HvUnoServedDocument(HvOfficeProcess& office, std::unique_ptr<HvUnoDocument> document, DesktopWindowBoard& windows,
                        std::string windowClass);
    void ShowMaximized() override;
    void BringToTop() override;
    void SetForeground() override;
    void Withdraw();

    HvOfficeProcess& m_office;
    std::unique_ptr<HvUnoDocument> m_document;
    DesktopWindowBoard& m_windows;
    std::uint64_t m_window = 0;
    bool m_closed = false;
};
