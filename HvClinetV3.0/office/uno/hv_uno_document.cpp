/*
 * Wraps one document the suite opened. Open loads a file into a new frame with macros forbidden,
 * and each other method acts on the kept model or frame, turning a suite exception into false plus
 * text through Attempt. Every store holds the token from ExpectOwnSave for its duration (none
 * while unwatched). Close drops the interceptor and the watch before it asks the model to close.
 */
#include "office/uno/hv_uno_document.h"

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <osl/file.hxx>

#include "office/uno/hv_uno_strings.h"
#include "platform/print_system.h"

using namespace css;
using css::uno::Reference;
using css::uno::Sequence;

namespace {

// Runs a call into the suite; its exception becomes false and the error text.
template <typename Call>
bool Attempt(std::string& error, Call&& call)
{
    try {
        call();
        return true;
    } catch (...) {
        error = HvCurrentUnoError();
        return false;
    }
}

bool FileUrl(const std::string& path, rtl::OUString& url, std::string& error)
{
    url = HvFileUrl(path);
    // An empty URL is the only failure checked here and is reported as a path that is not
    // absolute.
    if (url.isEmpty())
        error = "not an absolute path: " + path;
    return !url.isEmpty();
}

} // namespace

HvUnoDocument::HvUnoDocument(Reference<frame::XModel> model, Reference<frame::XFrame> frame)
    : m_model(std::move(model)),
      m_frame(std::move(frame))
{
    // Called for its side effect: it fills m_lastPath now, so Path still answers if every later
    // query throws.
    Path(); // remembered for when the document is gone
}

HvUnoDocument::~HvUnoDocument() = default;

std::unique_ptr<HvUnoDocument> HvUnoDocument::Open(const Reference<frame::XDesktop2>& desktop, const std::string& path,
                                                   const HvUnoOpenOptions& options, std::string& error)
{
    rtl::OUString url;
    if (!FileUrl(path, url, error))
        return nullptr;
    try {
        const Sequence<beans::PropertyValue> arguments = HvProperties(
            {HvProperty("ReadOnly", uno::Any(options.readOnly)), HvProperty("Hidden", uno::Any(options.hidden)),
             // what keeps the document's macros from running (the profile leaves it to each load)
             HvProperty("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
             // the client's temporary files are no recent documents of the suite
             HvProperty("PickListEntry", uno::Any(false))});
        // "_blank" opens the file in a new frame with no search flags.
        const Reference<lang::XComponent> component = desktop->loadComponentFromURL(url, "_blank", 0, arguments);
        Reference<frame::XModel> model(component, uno::UNO_QUERY);
        // A null component, or one without XModel, is reported as "could not open".
        if (!model.is()) {
            error = "the office suite could not open " + path;
            return nullptr;
        }
        // The frame is taken from the controller at load time and kept for the window methods
        // below.
        Reference<frame::XFrame> frame = model->getCurrentController()->getFrame();
        return std::unique_ptr<HvUnoDocument>(new HvUnoDocument(std::move(model), std::move(frame)));
    } catch (...) {
        error = HvCurrentUnoError();
        return nullptr;
    }
}

std::string HvUnoDocument::Path() const
{
    // A closed document (or one of an ended suite) still answers with its file: the close is
    // reported after the suite let it go.
    try {
        rtl::OUString path;
        // Only a successful conversion updates m_lastPath; a failure or exception keeps the
        // previous value, and one never filled answers empty.
        if (osl::FileBase::getSystemPathFromFileURL(m_model->getURL(), path) == osl::FileBase::E_None)
            m_lastPath = HvToUtf8(path);
    } catch (...) {
    }
    return m_lastPath;
}

std::string HvUnoDocument::WindowTitle() const
{
    try {
        Reference<frame::XTitle> title(m_frame, uno::UNO_QUERY);
        // A frame without a title interface, or a failed call, gives an empty title rather than an
        // error.
        return title.is() ? HvToUtf8(title->getTitle()) : std::string();
    } catch (...) {
        return {};
    }
}

bool HvUnoDocument::SetVisible(bool visible, std::string& error)
{
    return Attempt(error, [&] { m_frame->getContainerWindow()->setVisible(visible); });
}

bool HvUnoDocument::SetMaximized(bool maximized, std::string& error)
{
    return Attempt(error, [&] {
        // UNO_QUERY_THROW turns a window without XTopWindow2 into an exception, which Attempt
        // reports as false.
        Reference<awt::XTopWindow2> window(m_frame->getContainerWindow(), uno::UNO_QUERY_THROW);
        window->setIsMaximized(maximized);
    });
}

bool HvUnoDocument::Raise(std::string& error)
{
    return Attempt(error, [&] {
        const Reference<awt::XWindow> window = m_frame->getContainerWindow();
        Reference<awt::XTopWindow>(window, uno::UNO_QUERY_THROW)->toFront();
        // Focus is set after toFront, on the same container window.
        window->setFocus();
    });
}

std::optional<HvUnoDocumentWatch::OwnSave> HvUnoDocument::OwnSave()
{
    if (!m_watch)
        return std::nullopt;
    // Returns an empty optional while unwatched; otherwise the token lasts as long as the caller's
    // local holding it.
    return m_watch->ExpectOwnSave();
}

Sequence<beans::PropertyValue> HvUnoDocument::FormatOfDocument() const
{
    // The filter the document was loaded (or last stored) with keeps its format.
    for (const beans::PropertyValue& arg : m_model->getArgs()) {
        // Only FilterName is passed on; the other load arguments such as ReadOnly or Hidden are
        // not. A document with no filter gets an empty sequence.
        if (arg.Name == "FilterName")
            return HvProperties({HvProperty("FilterName", arg.Value)});
    }
    return {};
}

bool HvUnoDocument::Store(std::string& error)
{
    return Attempt(error, [&] {
        // `own` is kept only for its lifetime: it spans the store call and ends when the lambda
        // returns, also on an exception.
        const auto own = OwnSave();
        Reference<frame::XStorable>(m_model, uno::UNO_QUERY_THROW)->store();
    });
}

bool HvUnoDocument::StoreAs(const std::string& path, std::string& error)
{
    rtl::OUString url;
    if (!FileUrl(path, url, error))
        return false;
    return Attempt(error, [&] {
        const auto own = OwnSave();
        // storeAsURL moves the document to the new URL, so Path then answers the new file; the
        // kept filter keeps the format.
        Reference<frame::XStorable>(m_model, uno::UNO_QUERY_THROW)->storeAsURL(url, FormatOfDocument());
    });
}

bool HvUnoDocument::StoreCopy(const std::string& path, std::string& error, const std::string& filter)
{
    rtl::OUString url;
    if (!FileUrl(path, url, error))
        return false;
    return Attempt(error, [&] {
        const auto own = OwnSave();
        const Sequence<beans::PropertyValue> format =
            filter.empty() ? FormatOfDocument()
                           : HvProperties({HvProperty("FilterName", uno::Any(HvToOUString(filter)))});
        Reference<frame::XStorable>(m_model, uno::UNO_QUERY_THROW)->storeToURL(url, format);
    });
}

bool HvUnoDocument::Print(std::string& error)
{
    // The suite says it printed even when nothing reached a printer (none set up, or LPDEST naming
    // a queue that does not exist, when it quietly takes another): the system's default printer is
    // looked up here and handed to the suite by name.
    const std::optional<std::string> printer = CupsPrintSystem().DefaultPrinter();
    // Checked before any suite call, so a missing printer fails without touching the document.
    if (!printer) {
        error = "no printer: the system has no default printer, or the one named does not exist";
        return false;
    }
    return Attempt(error, [&] {
        const Reference<view::XPrintable> printable(m_model, uno::UNO_QUERY_THROW);
        const rtl::OUString name = HvToOUString(*printer);
        // Reading Name back and comparing it with what was set catches a printer the suite
        // replaced with another.
        printable->setPrinter(HvProperties({HvProperty("Name", uno::Any(name))}));
        rtl::OUString chosen;
        for (const beans::PropertyValue& property : printable->getPrinter())
            if (property.Name == "Name")
                property.Value >>= chosen;
        if (chosen != name)
            throw uno::RuntimeException("the office suite does not know the printer " + name);
        // One copy; Wait makes print return only once the job has been handed over.
        printable->print(
            HvProperties({HvProperty("CopyCount", uno::Any(sal_Int16(1))), HvProperty("Wait", uno::Any(true))}));
    });
}

bool HvUnoDocument::Close(std::string& error)
{
    // Released before close(true), which passes ownership of the model to any listener that vetoes
    // the close.
    m_interceptor.reset();
    m_watch.reset();
    return Attempt(error, [&] { Reference<util::XCloseable>(m_model, uno::UNO_QUERY_THROW)->close(true); });
}

bool HvUnoDocument::CloseAsItsUser(std::string& error)
{
    return Attempt(error, [&] {
        util::URL url; // as the suite's URL parser splits a command
        url.Complete = url.Main = ".uno:CloseDoc";
        url.Protocol = ".uno:";
        url.Path = "CloseDoc";
        const Reference<frame::XDispatch> close =
            Reference<frame::XDispatchProvider>(m_frame, uno::UNO_QUERY_THROW)->queryDispatch(url, "_self", 0);
        // A frame with no dispatch for CloseDoc fails rather than doing nothing.
        if (!close.is())
            throw uno::RuntimeException("the document's window cannot be closed");
        // Runs the window's own close command with no arguments, unlike Close, which closes the
        // model directly.
        close->dispatch(url, {});
    });
}

bool HvUnoDocument::InterceptSaves(HvUnoSaveInterceptor::Handler handler, std::string& error)
{
    return Attempt(error, [&] {
        // The old interceptor is dropped before the new one is made, so this document never holds
        // two at once.
        m_interceptor.reset();
        m_interceptor = std::make_unique<HvUnoSaveInterceptor>(m_frame, std::move(handler));
    });
}

bool HvUnoDocument::ForwardSave(const HvUnoSaveRequest& request, std::string& error)
{
    // Forwarding needs an interceptor from InterceptSaves; without one it fails before any suite
    // call.
    if (!m_interceptor) {
        error = "saves of this document are not intercepted";
        return false;
    }
    return Attempt(error, [&] {
        // The own-save token spans the forwarded save as it does for the stores above.
        const auto own = OwnSave();
        m_interceptor->Forward(request);
    });
}

bool HvUnoDocument::Watch(HvUnoDocumentWatch::SavedHandler onSaved, HvUnoDocumentWatch::ClosedHandler onClosed,
                          std::string& error)
{
    return Attempt(error, [&] {
        // As with the interceptor, the old watch is dropped before its replacement is made.
        m_watch.reset();
        m_watch = std::make_unique<HvUnoDocumentWatch>(m_model, std::move(onSaved), std::move(onClosed));
    });
}
