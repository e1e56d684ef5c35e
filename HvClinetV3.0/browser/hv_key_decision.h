#pragma once
// What a key press in a browser view does before the page sees it. Pure; any thread.

#include <Qt>

enum class HvKeyAction {
    PassToPage,       // nothing here
    ToggleFullScreen, // F11 or Esc, whatever modifiers are held; the page never sees the key
    PrepareClipboard, // Ctrl+V with Control alone: rewrite the clipboard, then the page pastes
};

HvKeyAction DecidePreKey(int key, Qt::KeyboardModifiers modifiers);
