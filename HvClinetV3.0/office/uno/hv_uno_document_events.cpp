/*
 * Watches one suite document's events to tell the client's own saves from all others, and hands
 * the others and the document's unloading to the GUI thread. The watch, its listener and every
 * OwnSave guard share one HvUnoWatchState under its mutex, so a guard or a listener call still
 * touches valid state after the watch itself is gone. ExpectOwnSave adds an id before the client
 * saves; the next OnSave/OnSaveAs consumes it, and its done event is then not posted. A guard
 * destroyed before any save started removes its own id.
 */
#include "office/uno/hv_uno_document_events.h"

#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <cppuhelper/implbase1.hxx>

using namespace css;
using css::uno::Reference;

// Which save the suite is running and which of the client's own saves are still expected.
struct HvUnoWatchState {
    std::mutex mutex;
    std::set<int> ownPending; // ids of OwnSave guards whose save has not started yet
    int nextId = 1;
    bool inSave = false; // a save started and has not ended
    bool currentIsOwn = false;
};

HvUnoDocumentWatch::OwnSave::~OwnSave()
{
    // A moved-from guard has no state, so only the last owner of an id removes it.
    if (!m_state)
        return;
    std::lock_guard lock(m_state->mutex);
    // If the save already started, the listener has removed this id and the erase does nothing.
    m_state->ownPending.erase(m_id);
}

class HvUnoDocumentWatch::Listener : public cppu::WeakImplHelper1<document::XDocumentEventListener> {
public:
    Listener(std::shared_ptr<HvUnoWatchState> state, HvUnoGuiRelay::Poster poster, SavedHandler onSaved,
             ClosedHandler onClosed)
        : m_state(std::move(state)),
          m_poster(std::move(poster)),
          m_onSaved(std::move(onSaved)),
          m_onClosed(std::move(onClosed))
    {
    }

    void SAL_CALL documentEventOccured(const document::DocumentEvent& event) override
    {
        const rtl::OUString& name = event.EventName;
        std::lock_guard lock(m_state->mutex);
        if (name == "OnSave" || name == "OnSaveAs") {
            m_state->inSave = true;
            // Ids count up, so begin() is the oldest guard: with guards 1 and 2 pending, the first
            // save takes 1, the second takes 2, and a third is reported.
            m_state->currentIsOwn = !m_state->ownPending.empty();
            if (m_state->currentIsOwn)
                m_state->ownPending.erase(m_state->ownPending.begin());
        } else if (name == "OnSaveDone" || name == "OnSaveAsDone") {
            // A done event without a started save repeats one already seen.
            const bool report = m_state->inSave && !m_state->currentIsOwn;
            // Cleared before the check below runs again, so a repeated done event finds no started
            // save and is not posted a second time.
            m_state->inSave = false;
            if (report && m_onSaved) {
                const HvUnoSaveDone kind = name == "OnSaveDone" ? HvUnoSaveDone::Save : HvUnoSaveDone::SaveAs;
                // The handler is copied into the queued call, so it runs on the GUI thread even if
                // the watch is destroyed first; the relay then drops it.
                m_poster.Post([handler = m_onSaved, kind] { handler(kind); });
            }
        } else if (name == "OnSaveFailed" || name == "OnSaveAsFailed") {
            // A failed save reports nothing, and any later done event without a new start is
            // ignored.
            m_state->inSave = false;
        } else if (name == "OnUnload" && m_onClosed) {
            // Unloading is posted whatever the save state is, and the suite does not wait for it.
            m_poster.Post(m_onClosed);
        }
    }

    void SAL_CALL disposing(const lang::EventObject&) override {}

private:
    std::shared_ptr<HvUnoWatchState> m_state;
    HvUnoGuiRelay::Poster m_poster;
    SavedHandler m_onSaved;
    ClosedHandler m_onClosed;
};

// m_relay and m_state are declared before m_listener, so both exist when the listener is given the
// poster and the state.
HvUnoDocumentWatch::HvUnoDocumentWatch(const Reference<frame::XModel>& model, SavedHandler onSaved,
                                       ClosedHandler onClosed)
    : m_state(std::make_shared<HvUnoWatchState>()),
      m_model(model),
      m_listener(new Listener(m_state, m_relay.poster(), std::move(onSaved), std::move(onClosed)))
{
    // Throws when the model cannot broadcast document events, so no watch exists without a
    // listener.
    Reference<document::XDocumentEventBroadcaster> broadcaster(model, uno::UNO_QUERY_THROW);
    broadcaster->addDocumentEventListener(m_listener.get());
}

HvUnoDocumentWatch::~HvUnoDocumentWatch()
{
    try {
        // UNO_QUERY rather than UNO_QUERY_THROW, because the destructor must not throw.
        Reference<document::XDocumentEventBroadcaster> broadcaster(m_model, uno::UNO_QUERY);
        if (broadcaster.is())
            broadcaster->removeDocumentEventListener(m_listener.get());
    } catch (...) {
        // the document or the suite is gone
    }
}

HvUnoDocumentWatch::OwnSave HvUnoDocumentWatch::ExpectOwnSave()
{
    std::lock_guard lock(m_state->mutex);
    // Ids only increase, which keeps set order equal to the order in which guards were made.
    const int id = m_state->nextId++;
    m_state->ownPending.insert(id);
    return OwnSave(m_state, id);
}
