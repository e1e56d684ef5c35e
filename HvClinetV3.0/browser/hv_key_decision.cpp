/*
 * Maps a key and its modifiers to one action; Ctrl+V matches only when no other modifier is held.
 */
#include "browser/hv_key_decision.h"

HvKeyAction DecidePreKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F11 || key == Qt::Key_Escape)
        return HvKeyAction::ToggleFullScreen;
    if (key == Qt::Key_V && modifiers == Qt::ControlModifier)
        return HvKeyAction::PrepareClipboard;
    return HvKeyAction::PassToPage;
}
