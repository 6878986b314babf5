// The one list of tools. A new tool is one row here and one file of its own.
#include "paint/tools.h"

#include "paint/fill.h"
#include "paint/gradient_tool.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/shape_tool.h"
#include "paint/text_tool.h"
#include "paint/tool_drag.h"
#include "paint/transform.h"

// Keys the letters do not already claim for something else.
const ToolEntry tool_table[TOOL_COUNT + 1] = {
    {0, SHORTCUT_ANY_MODIFIERS, false, nullptr, nullptr},
    /* TOOL_BRUSH */ {KEY_B, SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_AIR_BRUSH */ {KEY_A, SHORTCUT_NO_CTRL, true, stroke_tool_event, end_stroke},
    /* TOOL_ERASER */ {KEY_E, SHORTCUT_ANY_MODIFIERS, true, stroke_tool_event, end_stroke},
    /* TOOL_FILL */ {KEY_F, SHORTCUT_ANY_MODIFIERS, false, fill_event, nullptr},
    /* TOOL_GRADIENT */ {KEY_G, SHORTCUT_NO_CTRL, false, gradient_tool_event, tool_drag_reset},
    /* TOOL_TEXT */ {KEY_T, SHORTCUT_NO_CTRL, false, text_tool_event, text_tool_reset},
    /* TOOL_ZOOM */ {KEY_M, SHORTCUT_NO_CTRL, false, zoom_tool_event, nullptr},
    /* TOOL_PAN */ {KEY_H, SHORTCUT_NO_CTRL, false, pan_tool_event, nullptr},
    /* TOOL_SELECT_RECT */ {KEY_S, SHORTCUT_NO_CTRL, false, select_rect_event, reset_selection_tools},
    /* TOOL_SELECT_OUTLINE */ {KEY_L, SHORTCUT_NO_CTRL, false, select_outline_event, reset_selection_tools},
    /* TOOL_SELECT_FILL */ {KEY_W, SHORTCUT_NO_CTRL, false, select_fill_event, reset_selection_tools},
    /* TOOL_COLOR_PICKER */ {KEY_K, SHORTCUT_NO_CTRL, false, colour_picker_event, nullptr},
    /* TOOL_SHAPE */ {KEY_U, SHORTCUT_NO_CTRL, false, shape_tool_event, tool_drag_reset},
};

// Searches the table in row order and returns the number of the first tool whose key and modifier
// rule both fit, or 0 for none. With Ctrl held, KEY_B still gives TOOL_BRUSH, while KEY_G gives 0
// because its row is SHORTCUT_NO_CTRL.
u8 tool_for_shortcut(u16 key, bool ctrl) {
    // Starts at 1 because row 0 is the placeholder for "no tool", and 0 is also the result for no
    // match.
    for (u8 tool = 1; tool <= TOOL_COUNT; tool++) {
        const ToolEntry &entry = tool_table[tool];
        if (entry.shortcut != key) continue;
        if (entry.shortcut_modifiers == SHORTCUT_NO_CTRL && ctrl) continue;
        return tool;
    }
    return 0;
}

// Maps a grab target, as grab_under_pointer returns it, to the function that handles its events.
// Both handle ranges include their ends; GRAB_NOTHING and values outside the cases give null, so
// the caller must check before calling.
CanvasToolFn grab_handler(u8 target) {
    if (target == GRAB_VIEW) return pan_drag_event;
    if (target >= HANDLE_TOP_LEFT && target <= HANDLE_BOTTOM_RIGHT) return canvas_handle_event;
    if (target == GRAB_SELECTION_BODY) return selection_body_event;
    if (target >= GRAB_TRANSFORM_FIRST && target <= GRAB_TRANSFORM_LAST) return transform_handle_event;
    return nullptr;
}

// Indexed by grab target.
static const u8 grab_cursors[GRAB_TRANSFORM_LAST + 1] = {
    CURSOR_ARROW, CURSOR_MOVE, CURSOR_ARROW,
    CURSOR_RESIZE_NWSE, CURSOR_RESIZE_NS, CURSOR_RESIZE_NESW, CURSOR_RESIZE_WE,
    CURSOR_RESIZE_WE, CURSOR_RESIZE_NESW, CURSOR_RESIZE_NS, CURSOR_RESIZE_NWSE,
    CURSOR_MOVE,
    CURSOR_RESIZE_NWSE, CURSOR_RESIZE_NS, CURSOR_RESIZE_NESW, CURSOR_RESIZE_WE,
    CURSOR_RESIZE_WE, CURSOR_RESIZE_NESW, CURSOR_RESIZE_NS, CURSOR_RESIZE_NWSE,
    CURSOR_CROSSHAIR,
};

u8 grab_cursor(u8 hover_target) {
    // The table ends at GRAB_TRANSFORM_LAST, so a larger value must not index it and gets the
    // arrow. A new grab target needs its cursor at the matching position.
    return hover_target <= GRAB_TRANSFORM_LAST ? grab_cursors[hover_target] : (u8)CURSOR_ARROW;
}

// Both edges count as inside: a visible handle with x 10 and w 8 is hit from 10 through 18. Only
// bit 0 of visible is tested.
static bool over_handle(i64 x, i64 y, const CanvasHandle *h) {
    return (h->visible & 1) && x >= h->x && x <= h->x + h->w && y >= h->y && y <= h->y + h->h;
}

u8 grab_under_pointer(const PaintTarget *target, i64 x, i64 y) {
    // With a selection tool and a selection, this branch always returns, so the canvas handles
    // cannot be grabbed then. Transform handles are tried before the body and win where they
    // overlap it.
    if (is_selection_tool(target->tools->current_tool) && has_selection(target->tools)) {
        int handle = transform_handle_at(target->selection, target->view, x, y);
        // The handle index counts from 0 and a negative one means no hit, so index 0 becomes
        // GRAB_TRANSFORM_FIRST.
        if (handle >= 0) return u8(GRAB_TRANSFORM_FIRST + handle);
        return pointer_on_selection_body(target, x, y) ? GRAB_SELECTION_BODY : GRAB_NOTHING;
    }
    // Handles may share an edge pixel; the later one in the list wins it.
    u8 found = GRAB_NOTHING;
    // Handle numbers serve directly as grab targets, so n needs no conversion. Leaving the loop at
    // the first hit would change which handle wins a shared edge.
    for (u8 n = HANDLE_TOP_LEFT; n <= HANDLE_BOTTOM_RIGHT; n++)
        if (over_handle(x, y, canvas_handle(target->view, n))) found = n;
    return found;
}
