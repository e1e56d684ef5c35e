#pragma once
// The page's right-click menu, reduced to the clipboard commands with the client's labels and, in an
// embedded frame, a command that reloads that frame. Pure functions; the view builds its QMenu from
// the result on the GUI thread.

#include <string>
#include <vector>

enum HvContextMenuCommand : int {
    kMenuCut = 112,
    kMenuCopy = 113,
    kMenuPaste = 114,
    kMenuReloadFrame = 1029,
    kMenuSeparator = -1,
};

// What the engine reports about the place that was right-clicked.
struct HvContextMenuContext {
    bool editable = false;     // a text field or editable content
    bool hasSelection = false; // selected text
    bool canCut = false;       // the edit flags, meaningful in editable content
    bool canCopy = false;
    bool canPaste = false;
    bool inSubFrame = false; // the click landed in an embedded frame
};

struct HvContextMenuItem {
    int command = kMenuSeparator;
    std::string label; // empty for a separator
    bool enabled = true;

    friend bool operator==(const HvContextMenuItem&, const HvContextMenuItem&) = default;
};

// The engine's own menu as far as the client keeps any of it: cut, copy and paste in editable
// content, copy for a selection elsewhere; the engine's other entries are dropped anyway.
std::vector<HvContextMenuItem> EngineClipboardItems(const HvContextMenuContext& context);

// The client's menu: the clipboard commands relabelled, everything else removed, a separator after
// them when any is left, then "重新加载" inside a frame. Empty means no menu is shown.
std::vector<HvContextMenuItem> BuildContextMenu(std::vector<HvContextMenuItem> engineItems, bool inSubFrame);
