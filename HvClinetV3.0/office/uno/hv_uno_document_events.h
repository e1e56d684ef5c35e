#pragma once
// Reports what happens to one document past the client, queued on the GUI thread:
// - the saves that did not go through its frame's save commands (the save offered when a modified
//   document is closed, a save started by the suite itself): the suite's OnSaveDone / OnSaveAsDone
//   events, each save once. Saves the client makes itself are announced with OwnSave and not
//   reported;
// - its closing by the user or the suite (the suite's OnUnload event).
//   The suite closes it without waiting for the report.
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

struct HvUnoWatchState;

class HvUnoDocumentWatch {
public:
    using SavedHandler = std::function<void(HvUnoSaveDone)>;
    using ClosedHandler = std::function<void()>;

    // Listens on the document; throws the suite's exception when that fails. Either handler may
    // be empty.
    HvUnoDocumentWatch(const css::uno::Reference<css::frame::XModel>& model, SavedHandler onSaved,
                       ClosedHandler onClosed);
    ~HvUnoDocumentWatch();
    HvUnoDocumentWatch(const HvUnoDocumentWatch&) = delete;
    HvUnoDocumentWatch& operator=(const HvUnoDocumentWatch&) = delete;

    // Held around a save the client makes itself: the first save the suite starts meanwhile is
    // taken as that one and not reported.
    class OwnSave {
    public:
        ~OwnSave();
        OwnSave(OwnSave&& other) noexcept : m_state(std::move(other.m_state)), m_id(other.m_id) {}
        OwnSave& operator=(OwnSave&&) = delete;

    private:
        friend class HvUnoDocumentWatch;
        OwnSave(std::shared_ptr<HvUnoWatchState> state, int id) : m_state(std::move(state)), m_id(id) {}
        std::shared_ptr<HvUnoWatchState> m_state;
        int m_id;
    };
    OwnSave ExpectOwnSave();

private:
    class Listener;

    HvUnoGuiRelay m_relay;
    std::shared_ptr<HvUnoWatchState> m_state;
    css::uno::Reference<css::frame::XModel> m_model;
    rtl::Reference<Listener> m_listener;
};
