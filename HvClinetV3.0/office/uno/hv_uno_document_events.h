#pragma once
// Reports the saves of one document that did not go through its frame's save commands (the save
// offered when a modified document is closed, a save started by the suite itself): the suite's
// OnSaveDone / OnSaveAsDone events, each save once, queued on the GUI thread. Saves the client makes
// itself are announced with OwnSave and not reported.
//
// Lives on the GUI thread; owned by the document object. Its UNO part is called by the suite on
// bridge threads, or nested on the GUI thread while the client's own call into the suite runs.

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include <com/sun/star/frame/XModel.hpp>
#include <rtl/ref.hxx>

#include "office/uno/hv_uno_gui_relay.h"

enum class HvUnoSaveDone { Save, SaveAs };

struct HvUnoSaveState;

class HvUnoSaveDoneWatch {
public:
    using Handler = std::function<void(HvUnoSaveDone)>;

    // Listens on the document; throws the suite's exception when that fails.
    HvUnoSaveDoneWatch(const css::uno::Reference<css::frame::XModel>& model, Handler handler);
    ~HvUnoSaveDoneWatch();
    HvUnoSaveDoneWatch(const HvUnoSaveDoneWatch&) = delete;
    HvUnoSaveDoneWatch& operator=(const HvUnoSaveDoneWatch&) = delete;

    // Held around a save the client makes itself: the first save the suite starts meanwhile is
    // taken as that one and not reported.
    class OwnSave {
    public:
        ~OwnSave();
        OwnSave(OwnSave&& other) noexcept : m_state(std::move(other.m_state)), m_id(other.m_id) {}
        OwnSave& operator=(OwnSave&&) = delete;

    private:
        friend class HvUnoSaveDoneWatch;
        OwnSave(std::shared_ptr<HvUnoSaveState> state, int id) : m_state(std::move(state)), m_id(id) {}
        std::shared_ptr<HvUnoSaveState> m_state;
        int m_id;
    };
    OwnSave ExpectOwnSave();

private:
    class Listener;

    HvUnoGuiRelay m_relay;
    std::shared_ptr<HvUnoSaveState> m_state;
    css::uno::Reference<css::frame::XModel> m_model;
    rtl::Reference<Listener> m_listener;
};
