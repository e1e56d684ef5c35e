/*
 * Reduces the engine's right-click menu to clipboard commands: EngineClipboardItems chooses them
 * from the clicked context, and BuildContextMenu keeps only those, relabels them and appends the
 * separator and the frame reload entry.
 */
#include "browser/hv_context_menu.h"

#include <algorithm>

std::vector<HvContextMenuItem> EngineClipboardItems(const HvContextMenuContext& context)
{
    if (context.editable)
        return {{kMenuCut, "Cut", context.canCut},
                {kMenuCopy, "Copy", context.canCopy},
                {kMenuPaste, "Paste", context.canPaste}};
    if (context.hasSelection)
        return {{kMenuCopy, "Copy", true}};
    return {};
}

std::vector<HvContextMenuItem> BuildContextMenu(std::vector<HvContextMenuItem> items, bool inSubFrame)
{
    std::erase_if(items, [](const HvContextMenuItem& item) {
        return item.command != kMenuCut && item.command != kMenuCopy && item.command != kMenuPaste;
    });
    for (HvContextMenuItem& item : items)
        item.label = item.command == kMenuCut ? "剪切" : item.command == kMenuCopy ? "拷贝" : "粘贴";
    // Outside a frame, with no items kept, the result stays empty and no menu shows.
    if (!items.empty())
        items.push_back({kMenuSeparator, {}, true});
    if (inSubFrame)
        items.push_back({kMenuReloadFrame, "重新加载", true});
    return items;
}
