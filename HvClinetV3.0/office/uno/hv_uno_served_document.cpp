/*
 * Ties a document opened in the suite to a window published on the desktop board and to the
 * handlers of the server that opened it. Open reaches the suite's desktop, opens the file and
 * builds the object, and the constructor publishes the window. Listen then routes the frame's save
 * commands, bypassing saves and closing to the server through weak pointers, so nothing runs once
 * the object is destroyed. Gone and Close mark the document closed and withdraw the window. After
 * that, Forward and GoOnClosing do nothing. The board calls back through the private window
 * members to raise or maximise the suite's window.
 */
#include "office/uno/hv_uno_served_document.h"

#include <QtGlobal>

#include "office/uno/hv_uno_automation.h"

// Each step stops through HvUnoCheck with the suite's error text. The constructor is private, so
// the object is made only here and always inside a shared_ptr, which weak_from_this in Listen
// relies on.
HvUnoServedDocument::Pointer HvUnoServedDocument::Open(HvOfficeProcess& office, const std::string& path,
                                                       const HvUnoOpenOptions& options, DesktopWindowBoard& windows,
                                                       std::string windowClass)
{
    std::string error;
    const auto desktop = office.Desktop(error);
    HvUnoCheck(desktop.is(), error);
    auto opened = HvUnoDocument::Open(desktop, path, options, error);
    HvUnoCheck(static_cast<bool>(opened), error);
    return Pointer(new HvUnoServedDocument(office, std::move(opened), windows, std::move(windowClass)));
}

bool HvUnoServedDocument::SuiteReachable(HvOfficeProcess& office)
{
    // The desktop is asked for only to learn whether it can be had; the reference is dropped at
    // once.
    std::string error;
    if (office.Desktop(error).is())
        return true;
    qWarning("the office suite cannot be reached: %s", error.c_str());
    return false;
}

HvUnoServedDocument::HvUnoServedDocument(HvOfficeProcess& office, std::unique_ptr<HvUnoDocument> document,
                                         DesktopWindowBoard& windows, std::string windowClass)
    : m_office(office),
      m_document(std::move(document)),
      m_windows(windows)
{
    // The board keeps *this as the window's target until Withdraw removes it, which happens at the
    // latest in the destructor.
    m_window = m_windows.Publish(m_document->WindowTitle(), std::move(windowClass), *this);
}

HvUnoServedDocument::~HvUnoServedDocument()
{
    Withdraw();
}

void HvUnoServedDocument::Listen(CommandHandler onCommand, SavedHandler onSaved, ClosedHandler onClosed)
{
    // The handlers hold only a weak pointer. Each one locks it and drops the event when the
    // document is already destroyed, so the suite's callbacks neither keep it alive nor reach it
    // afterwards.
    const std::weak_ptr<HvUnoServedDocument> weak = weak_from_this();
    std::string error;
    // Without onCommand no interceptor is registered, and the suite keeps its own save commands.
    if (onCommand) {
        HvUnoCheck(m_document->InterceptSaves(
                       [weak, onCommand](const HvUnoSaveRequest& request) {
                           if (const Pointer held = weak.lock())
                               onCommand(held, request);
                       },
                       error),
                   error);
    }
    HvUnoCheck(m_document->Watch(
                   [weak, onSaved](HvUnoSaveDone) {
                       if (const Pointer held = weak.lock())
                           onSaved(held);
                   },
                   [weak, onClosed, &office = m_office] {
                       const Pointer held = weak.lock();
                       // Close and Gone set m_closed before this runs, so a closing the client
                       // started itself is not reported. Any other closing is reported only once.
                       if (!held || held->Closed())
                           return;
                       // The document is marked closed and its window withdrawn before the handler
                       // runs, so the handler already sees Closed() as true.
                       held->Gone();
                       onClosed(held);
                       // The suite would now show its start window, with the client's files as
                       // its recent documents.
                       office.EndWhenIdle();
                   },
                   error),
               error);
}

void HvUnoServedDocument::Forward(const HvUnoSaveRequest& request)
{
    std::string error;
    // A closed document has no frame left to save into, so the request is dropped without a log
    // entry.
    if (m_closed)
        return;
    if (!m_document->ForwardSave(request, error))
        qWarning("the office suite's save failed: %s", error.c_str());
    // The title is renewed even when the save failed, since it is read back from the document.
    // After a Save As to b.odt it shows b.odt.
    RenewTitle();
}

void HvUnoServedDocument::GoOnClosing(const HvUnoSaveRequest& request)
{
    // The suite took the save away from its question as not done and kept the document open; now
    // that it is saved, the close the user asked for goes on (a document still changed would ask
    // again).
    std::string error;
    // Only a save chosen in the suite's closing question goes on to close the document.
    if (!request.closing || m_closed)
        return;
    if (!m_document->CloseAsItsUser(error))
        qWarning("closing the saved document failed: %s", error.c_str());
}

void HvUnoServedDocument::RenewTitle()
{
    if (m_window)
        m_windows.Retitle(m_window, m_document->WindowTitle());
}

void HvUnoServedDocument::Close()
{
    // Gone runs first, so even when the suite's Close throws, the document counts as closed. The
    // suite's own close notice then finds it Closed and is not reported to the server.
    Gone();
    std::string error;
    HvUnoCheck(m_document->Close(error), error);
}

void HvUnoServedDocument::Gone()
{
    Withdraw();
    m_closed = true;
}

void HvUnoServedDocument::Withdraw()
{
    // std::exchange zeroes the handle before withdrawing, so a second call (Gone followed by the
    // destructor) does nothing.
    if (m_window)
        m_windows.Withdraw(std::exchange(m_window, 0));
}

// The board has no way to report a failure: the window stays as it was.
void HvUnoServedDocument::ShowMaximized()
{
    std::string error;
    if (!m_document->SetMaximized(true, error))
        qWarning("maximising the document window failed: %s", error.c_str());
}

void HvUnoServedDocument::BringToTop()
{
    std::string error;
    if (!m_document->Raise(error))
        qWarning("raising the document window failed: %s", error.c_str());
}

void HvUnoServedDocument::SetForeground()
{
    // Raising the suite's window is the only foreground step offered, so both requests do the same
    // thing.
    BringToTop();
}
