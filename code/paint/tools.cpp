// The one list of tools. A new tool is one row here and one file of its own.
#include "paint/tools.h"

#include "paint/fill.h"
#include "paint/resize.h"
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

CanvasToolFn grab_handler(u8 target) {
    if (target == GRAB_VIEW) return pan_drag_event;
    if (target >= HANDLE_TOP_LEFT && target <= HANDLE_BOTTOM_RIGHT) return canvas_handle_event;
    if (target == GRAB_SELECTION_BODY) return selection_body_event;
    return nullptr;
}

// Indexed by grab target.
static const u8 grab_cursors[GRAB_SELECTION_BODY + 1] = {
    POINTER_ARROW, POINTER_MOVE, POINTER_ARROW,
    POINTER_RESIZE_NWSE, POINTER_RESIZE_NS, POINTER_RESIZE_NESW, POINTER_RESIZE_WE,
    POINTER_RESIZE_WE, POINTER_RESIZE_NESW, POINTER_RESIZE_NS, POINTER_RESIZE_NWSE,
    POINTER_MOVE,
};

u8 grab_cursor(u8 hover_target) {
    return hover_target <= GRAB_SELECTION_BODY ? grab_cursors[hover_target] : (u8)POINTER_ARROW;
}

static bool over_handle(i64 x, i64 y, const CanvasHandle *h) {
    return (h->visible & 1) && x >= h->x && x < h->x + h->w && y >= h->y && y < h->y + h->h;
}

u8 grab_under_pointer(const PaintTarget *target, i64 x, i64 y) {
    if (is_selection_tool(target->tools->current_tool) && has_selection(target->tools))
        return pointer_on_selection_body(target, x, y) ? GRAB_SELECTION_BODY : GRAB_NOTHING;
    for (u8 n = HANDLE_TOP_LEFT; n <= HANDLE_BOTTOM_RIGHT; n++)
        if (over_handle(x, y, canvas_handle(target->view, n))) return n;
    return GRAB_NOTHING;
}
