#pragma once
// Takes the save commands of one document frame away from the suite: ".uno:Save" and ".uno:SaveAs"
// dispatched on the frame (menu, toolbar, keyboard, or a dispatch made over UNO) are not forwarded;
// the dispatch returns at once and the handler runs later, queued on the GUI thread, where it may
// call into the suite freely. Forward() then carries out the original command when wanted. Other
// commands pass through untouched.
//
// Lives on the GUI thread; owned by the document object of the frame. Its UNO part is called by the
// suite on bridge threads and only records and queues.

#include <functional>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDispatchProviderInterceptor.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/URL.hpp>

#include <rtl/ref.hxx>

#include "office/uno/hv_uno_gui_relay.h"

enum class HvUnoSaveCommand { Save, SaveAs };

struct HvUnoSaveRequest {
    HvUnoSaveCommand command = HvUnoSaveCommand::Save;
    css::util::URL url;
    css::uno::Sequence<css::beans::PropertyValue> arguments;
    bool closing = false; // chosen in the suite's question on closing the document: it closes after the save
};

class HvUnoSaveInterceptor {
public:
    using Handler = std::function<void(const HvUnoSaveRequest&)>;

    // Registers on the frame; throws the suite's exception when that fails.
    HvUnoSaveInterceptor(const css::uno::Reference<css::frame::XFrame>& frame, Handler handler);
    // Unregisters (quietly when the frame is gone).
    ~HvUnoSaveInterceptor();
    HvUnoSaveInterceptor(const HvUnoSaveInterceptor&) = delete;
    HvUnoSaveInterceptor& operator=(const HvUnoSaveInterceptor&) = delete;

    // Dispatches the intercepted command to the frame's own handler and returns once it is carried
    // out; meanwhile the calling thread (the GUI thread) waits in a local event loop that takes no
    // user input, so the program stays served while a dialog of the suite is open. Throws the
    // suite's exception, or a RuntimeException when the frame no longer offers the command.
    void Forward(const HvUnoSaveRequest& request);

private:
    class Interceptor;

    HvUnoGuiRelay m_relay;
    css::uno::Reference<css::frame::XFrame> m_frame;
    rtl::Reference<Interceptor> m_interceptor;
};
