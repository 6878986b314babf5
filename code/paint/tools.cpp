// The one list of tools. A new tool is one row here and one file of its own.
#include "paint/tools.h"

#include "paint/dispatcher.h"
#include "paint/fill.h"
#include "paint/selection.h"

// Keys the letters do not already claim for something else.
const ToolEntry tool_table[TOOL_COUNT + 1] = {
    {0, SHORTCUT_ANY_MODIFIERS, false, nullptr, nullptr},
    /* TOOL_BRUSH */ {KEY_B, SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_AIR_BRUSH */ {KEY_A, SHORTCUT_NO_CTRL, true, stroke_tool_event, end_stroke},
    /* TOOL_ERASER */ {KEY_E, SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_FILL */ {KEY_F, SHORTCUT_ANY_MODIFIERS, false, fill_event, nullptr},
    /* TOOL_GRADIENT */ {KEY_G, SHORTCUT_NO_CTRL, false, nullptr, nullptr},
    /* TOOL_TEXT */ {KEY_T, SHORTCUT_NO_CTRL, false, nullptr, nullptr},
    /* TOOL_ZOOM */ {KEY_M, SHORTCUT_NO_CTRL, false, zoom_tool_event, nullptr},
    /* TOOL_PAN */ {KEY_H, SHORTCUT_NO_CTRL, false, pan_tool_event, nullptr},
    /* TOOL_SELECT_RECT */ {KEY_S, SHORTCUT_NO_CTRL, false, select_rect_event, reset_selection_tools},
    /* TOOL_SELECT_OUTLINE */ {KEY_L, SHORTCUT_NO_CTRL, false, select_outline_event, reset_selection_tools},
    /* TOOL_SELECT_FILL */ {KEY_W, SHORTCUT_NO_CTRL, false, select_fill_event, reset_selection_tools},
    /* TOOL_COLOR_PICKER */ {KEY_K, SHORTCUT_NO_CTRL, false, colour_picker_event, nullptr},
};

u8 tool_for_shortcut(u16 key, bool ctrl) {
    for (u8 tool = 1; tool <= TOOL_COUNT; tool++) {
        const ToolEntry &entry = tool_table[tool];
        if (entry.shortcut != key) continue;
        if (entry.shortcut_modifiers == SHORTCUT_NO_CTRL && ctrl) continue;
        return tool;
    }
    return 0;
}
