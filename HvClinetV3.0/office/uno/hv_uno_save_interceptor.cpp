#include "office/uno/hv_uno_save_interceptor.h"

#include <mutex>

#include <com/sun/star/frame/XDispatchProviderInterception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include "platform/worker_wait.h"

using namespace css;
using css::uno::Reference;
using css::uno::Sequence;

namespace {

bool SaveCommandOf(const rtl::OUString& url, HvUnoSaveCommand& command)
{
    if (url == ".uno:Save") {
        command = HvUnoSaveCommand::Save;
        return true;
    }
    if (url == ".uno:SaveAs") {
        command = HvUnoSaveCommand::SaveAs;
        return true;
    }
    return false;
}

} // namespace

// Sits first in the frame's dispatch chain. Never blocks and never waits for the GUI thread: the
// suite may be calling from a thread our GUI thread is waiting on.
class HvUnoSaveInterceptor::Interceptor
    : public cppu::WeakImplHelper2<frame::XDispatchProviderInterceptor, frame::XDispatch> {
public:
    Interceptor(HvUnoGuiRelay::Poster poster, Handler handler)
        : m_poster(std::move(poster)),
          m_handler(std::move(handler))
    {
    }

    Reference<frame::XDispatchProvider> Slave()
    {
        std::lock_guard lock(m_mutex);
        return m_slave;
    }

    // XDispatchProvider
    Reference<frame::XDispatch> SAL_CALL queryDispatch(const util::URL& url, const rtl::OUString& target,
                                                       sal_Int32 flags) override
    {
        HvUnoSaveCommand command;
        if (SaveCommandOf(url.Complete, command))
            return this;
        const Reference<frame::XDispatchProvider> slave = Slave();
        return slave.is() ? slave->queryDispatch(url, target, flags) : Reference<frame::XDispatch>();
    }

    Sequence<Reference<frame::XDispatch>>
        SAL_CALL queryDispatches(const Sequence<frame::DispatchDescriptor>& requests) override
    {
        Sequence<Reference<frame::XDispatch>> result(requests.getLength());
        for (sal_Int32 i = 0; i < requests.getLength(); ++i) {
            const frame::DispatchDescriptor& r = requests[i];
            result.getArray()[i] = queryDispatch(r.FeatureURL, r.FrameName, r.SearchFlags);
        }
        return result;
    }

    // XDispatchProviderInterceptor
    Reference<frame::XDispatchProvider> SAL_CALL getSlaveDispatchProvider() override { return Slave(); }
    void SAL_CALL setSlaveDispatchProvider(const Reference<frame::XDispatchProvider>& slave) override
    {
        std::lock_guard lock(m_mutex);
        m_slave = slave;
    }
    Reference<frame::XDispatchProvider> SAL_CALL getMasterDispatchProvider() override
    {
        std::lock_guard lock(m_mutex);
        return m_master;
    }
    void SAL_CALL setMasterDispatchProvider(const Reference<frame::XDispatchProvider>& master) override
    {
        std::lock_guard lock(m_mutex);
        m_master = master;
    }

    // XDispatch: the intercepted command is only queued.
    void SAL_CALL dispatch(const util::URL& url, const Sequence<beans::PropertyValue>& arguments) override
    {
        HvUnoSaveRequest request;
        if (!SaveCommandOf(url.Complete, request.command))
            return;
        request.url = url;
        request.arguments = arguments;
        // The question the suite asks before it closes a document with changes saves with this
        // argument; a save the user starts has none.
        for (const beans::PropertyValue& argument : arguments)
            if (argument.Name == "FailOnWarning")
                request.closing = true;
        m_poster.Post([handler = m_handler, request] { handler(request); });
    }

    // The enabled state of the commands is still the suite's own: listeners are handed to its
    // dispatch, so menus and buttons stay as they would be.
    void SAL_CALL addStatusListener(const Reference<frame::XStatusListener>& listener, const util::URL& url) override
    {
        if (const Reference<frame::XDispatch> original = Original(url); original.is())
            original->addStatusListener(listener, url);
    }
    void SAL_CALL removeStatusListener(const Reference<frame::XStatusListener>& listener, const util::URL& url) override
    {
        if (const Reference<frame::XDispatch> original = Original(url); original.is())
            original->removeStatusListener(listener, url);
    }

    Reference<frame::XDispatch> Original(const util::URL& url)
    {
        const Reference<frame::XDispatchProvider> slave = Slave();
        return slave.is() ? slave->queryDispatch(url, "_self", 0) : Reference<frame::XDispatch>();
    }

private:
    std::mutex m_mutex; // guards the chain links only, never held during a call into the suite
    Reference<frame::XDispatchProvider> m_slave;
    Reference<frame::XDispatchProvider> m_master;
    HvUnoGuiRelay::Poster m_poster;
    Handler m_handler;
};

HvUnoSaveInterceptor::HvUnoSaveInterceptor(const Reference<frame::XFrame>& frame, Handler handler)
    : m_frame(frame),
      m_interceptor(new Interceptor(m_relay.poster(), std::move(handler)))
{
    Reference<frame::XDispatchProviderInterception> chain(frame, uno::UNO_QUERY_THROW);
    chain->registerDispatchProviderInterceptor(m_interceptor.get());
}

HvUnoSaveInterceptor::~HvUnoSaveInterceptor()
{
    try {
        Reference<frame::XDispatchProviderInterception> chain(m_frame, uno::UNO_QUERY);
        if (chain.is())
            chain->releaseDispatchProviderInterceptor(m_interceptor.get());
    } catch (...) {
        // the frame or the whole suite is gone: nothing left to unregister from
    }
}

void HvUnoSaveInterceptor::Forward(const HvUnoSaveRequest& request)
{
    const Reference<frame::XDispatch> original = m_interceptor->Original(request.url);
    if (!original.is())
        throw uno::RuntimeException("the document no longer offers " + request.url.Complete);
    // Synchronous, so that the save has happened (and its events came) when this returns.
    Sequence<beans::PropertyValue> arguments(request.arguments);
    arguments.realloc(arguments.getLength() + 1);
    beans::PropertyValue& synchronous = arguments.getArray()[arguments.getLength() - 1];
    synchronous.Name = "SynchronMode";
    synchronous.Value <<= true;
    // The command may show the suite's dialogs (Save As, the keep-format question) for as long as
    // the user takes: it runs on a worker, holding only the suite's objects, while this thread
    // goes on serving its event loop.
    RunOnWorkerAndWait([&] { original->dispatch(request.url, arguments); });
}
