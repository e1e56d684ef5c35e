#pragma once
// One document opened in the office suite, with its frame: what the Office adapters need of it.
// Errors come back as false with the suite's message in `error`; nothing throws.
//
// Lives on the GUI thread; owned by whoever opened it (an adapter). Destroying it stops the
// interception and the save watch but leaves the document open; Close() closes it.

#include <memory>
#include <optional>
#include <string>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include "office/uno/hv_uno_document_events.h"
#include "office/uno/hv_uno_save_interceptor.h"

struct HvUnoOpenOptions {
    bool readOnly = false;
    bool hidden = false;
};

class HvUnoDocument {
public:
    // Opens `path` (an absolute system path) in the suite; null with `error` set when the suite
    // cannot open it. Macros in the document never run.
    static std::unique_ptr<HvUnoDocument> Open(const css::uno::Reference<css::frame::XDesktop2>& desktop,
                                               const std::string& path, const HvUnoOpenOptions& options,
                                               std::string& error);
    ~HvUnoDocument();
    HvUnoDocument(const HvUnoDocument&) = delete;
    HvUnoDocument& operator=(const HvUnoDocument&) = delete;

    const css::uno::Reference<css::frame::XModel>& Model() const { return m_model; }
    const css::uno::Reference<css::frame::XFrame>& Frame() const { return m_frame; }
    // The document's file as a system path (changes with StoreAs); once the document is gone, the
    // last one it had.
    std::string Path() const;
    // The title of the frame's window; it contains the file name. Empty when the frame is gone.
    std::string WindowTitle() const;

    bool SetVisible(bool visible, std::string& error);
    bool SetMaximized(bool maximized, std::string& error);
    // Brings the window to the front and gives it the focus.
    bool Raise(std::string& error);

    // Saves in place, in the format the document was opened in.
    bool Store(std::string& error);
    // Saves under `path` in the document's format; the document then belongs to `path`.
    bool StoreAs(const std::string& path, std::string& error);
    // Writes a copy to `path` in the document's format (or with the export filter `filter`); the
    // document stays where it is.
    bool StoreCopy(const std::string& path, std::string& error, const std::string& filter = {});
    // Prints one copy on the system's default printer (LPDEST and PRINTER choose it) and returns
    // when the job is handed over; false when there is no such printer.
    bool Print(std::string& error);
    // Closes the document without saving (ends interception and watch first: the client's own
    // closing is not reported).
    bool Close(std::string& error);

    // Closes the document as its user does from the suite's menu (the suite asks about unsaved
    // changes); the close is reported as the user's.
    bool CloseAsItsUser(std::string& error);

    // From now on ".uno:Save"/".uno:SaveAs" on the frame go to `handler` (queued, GUI thread)
    // instead of the suite.
    bool InterceptSaves(HvUnoSaveInterceptor::Handler handler, std::string& error);
    // Carries out an intercepted command as the suite would have.
    bool ForwardSave(const HvUnoSaveRequest& request, std::string& error);
    // From now on saves that bypass the frame's commands are reported to `onSaved`, and the
    // document's closing by the user or the suite to `onClosed` (see HvUnoDocumentWatch).
    bool Watch(HvUnoDocumentWatch::SavedHandler onSaved, HvUnoDocumentWatch::ClosedHandler onClosed,
               std::string& error);

private:
    HvUnoDocument(css::uno::Reference<css::frame::XModel> model, css::uno::Reference<css::frame::XFrame> frame);

    std::optional<HvUnoDocumentWatch::OwnSave> OwnSave();
    css::uno::Sequence<css::beans::PropertyValue> FormatOfDocument() const;

    css::uno::Reference<css::frame::XModel> m_model;
    css::uno::Reference<css::frame::XFrame> m_frame;
    std::unique_ptr<HvUnoSaveInterceptor> m_interceptor;
    std::unique_ptr<HvUnoDocumentWatch> m_watch;
    mutable std::string m_lastPath;
};
