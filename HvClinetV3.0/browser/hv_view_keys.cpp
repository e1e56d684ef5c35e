/*
 * Filters key presses for a browser view and its widget children. Attach installs the filter on
 * the view and its current children, and the view's ChildAdded events extend it to children added
 * later. A key press on a child is passed to DecidePreKey, together with the child's parent view.
 * The result either toggles full screen and consumes the key, or prepares the clipboard and lets
 * the key through.
 */
#include "browser/hv_view_keys.h"

#include "browser/hv_clipboard_paste.h"
#include "browser/hv_full_screen.h"
#include "browser/hv_key_decision.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineView>

HvViewKeys::HvViewKeys(HvFullScreen& fullScreen, HvClipboardPaste& paste) : m_fullScreen(fullScreen), m_paste(paste) {}

void HvViewKeys::Attach(QWebEngineView* view)
{
    view->installEventFilter(this);
    for (QObject* child : view->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

bool HvViewKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<QWebEngineView*>(watched)) {
        // Keys reach the view only when its input widget ignores them: handled there already.
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Only presses on objects whose parent is a view are acted on. Anything else passes through.
    auto* view = qobject_cast<QWebEngineView*>(watched->parent());
    if (!view)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (DecidePreKey(key->key(), key->modifiers())) {
    // Returning true stops the key here, so the page never receives it.
    case HvKeyAction::ToggleFullScreen: m_fullScreen.ToggleFullScreen(view); return true;
    case HvKeyAction::PrepareClipboard: m_paste.PrepareClipboardForPaste(); return false;
    case HvKeyAction::PassToPage: return false;
    }
    // Reached only for an action value not covered by the cases above.
    return false;
}
