/*
 * Checks BuildContextMenu, which turns the engine's menu items into the client's menu. Each table
 * row builds the engine items with EngineClipboardItems from a context and compares the result
 * item by item. Only cut, copy and paste survive, with their own labels and their enabled state,
 * followed by one separator. A frame reload item is added when the click was in a sub-frame.
 */
#include <gtest/gtest.h>

#include "browser/hv_context_menu.h"

namespace {

struct MenuCase {
    const char* name;
    HvContextMenuContext context;
    std::vector<HvContextMenuItem> expected;
};

// A separator is always enabled and has no label.
const HvContextMenuItem kSeparator{kMenuSeparator, {}, true};
const HvContextMenuItem kReload{kMenuReloadFrame, "重新加载", true};

class ContextMenuTable : public testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenuTable, KeepsOnlyTheClipboardCommandsAndTheFrameReload)
{
    const MenuCase& c = GetParam();
    EXPECT_EQ(BuildContextMenu(EngineClipboardItems(c.context), c.context.inSubFrame), c.expected);
}

// Cut and copy appear, greyed out, in an editable field even when they cannot act. A selection
// alone brings only copy, and an empty context gives no items at all, not even a separator.
INSTANTIATE_TEST_SUITE_P(
    Contexts, ContextMenuTable,
    testing::Values(
        MenuCase{"EditableField",
                 {.editable = true, .canCut = false, .canCopy = false, .canPaste = true},
                 {{kMenuCut, "剪切", false}, {kMenuCopy, "拷贝", false}, {kMenuPaste, "粘贴", true}, kSeparator}},
        MenuCase{"SelectionOnly", {.hasSelection = true}, {{kMenuCopy, "拷贝", true}, kSeparator}},
        MenuCase{"Nothing", {}, {}}, MenuCase{"FrameOnly", {.inSubFrame = true}, {kReload}},
        MenuCase{
            "FrameAndEditable",
            {.editable = true, .canCut = true, .canCopy = true, .canPaste = true, .inSubFrame = true},
            {{kMenuCut, "剪切", true}, {kMenuCopy, "拷贝", true}, {kMenuPaste, "粘贴", true}, kSeparator, kReload}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// Back, Select all and the engine's separator are dropped. Copy keeps its id but gets the client's
// label in place of "Copy".
TEST(ContextMenu, DropsEveryOtherEngineEntryAndItsSeparators)
{
    const std::vector<HvContextMenuItem> engine{
        {200, "Back", true}, {kMenuSeparator, {}, true}, {kMenuCopy, "Copy", true}, {201, "Select all", true}};
    EXPECT_EQ(BuildContextMenu(engine, false), (std::vector<HvContextMenuItem>{{kMenuCopy, "拷贝", true}, kSeparator}));
}

} // namespace
