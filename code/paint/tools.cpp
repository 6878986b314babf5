// The one list of tools. A new tool is one row here and one file of its own.
#include "paint/tools.h"

#include "paint/dispatcher.h"
#include "paint/fill.h"
#include "paint/selection.h"

// Keys the letters do not already claim for something else.
const ToolEntry tool_table[TOOL_COUNT + 1] = {
    {0, SHORTCUT_ANY_MODIFIERS, false, nullptr, nullptr},
    /* TOOL_BRUSH */ {'B', SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_AIR_BRUSH */ {'A', SHORTCUT_NO_CTRL, true, stroke_tool_event, end_stroke},
    /* TOOL_ERASER */ {'E', SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_FILL */ {'F', SHORTCUT_ANY_MODIFIERS, false, fill_event, nullptr},
    /* TOOL_GRADIENT */ {'G', SHORTCUT_NO_CTRL, false, nullptr, nullptr},
    /* TOOL_TEXT */ {'T', SHORTCUT_NO_CTRL, false, nullptr, nullptr},
    /* TOOL_ZOOM */ {'M', SHORTCUT_NO_CTRL, false, zoom_tool_event, nullptr},
    /* TOOL_PAN */ {'H', SHORTCUT_NO_CTRL, false, pan_tool_event, nullptr},
    /* TOOL_SELECT_RECT */ {'S', SHORTCUT_NO_CTRL, false, select_rect_event, reset_selection_tools},
    /* TOOL_SELECT_OUTLINE */ {'L', SHORTCUT_NO_CTRL, false, select_outline_event, reset_selection_tools},
    /* TOOL_SELECT_FILL */ {'W', SHORTCUT_NO_CTRL, false, select_fill_event, reset_selection_tools},
    /* TOOL_COLOR_PICKER */ {'K', SHORTCUT_NO_CTRL, false, colour_picker_event, nullptr},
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
