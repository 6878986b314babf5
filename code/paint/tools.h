// The tool table: per tool number its canvas-event handler and its shortcut
// key. The canvas controller and the shortcuts only ever look tools up here.
#pragma once
#include "foundation/types.h"
#include "paint/paint_target.h"
#include "paint/tool_state.h"
#include "platform/platform.h"

// One event of the CANVAS node for the current tool; returns PaintEffect bits
// and puts the rest of what it wants shown into target->report.
typedef u32 (*CanvasToolFn)(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);

// Which modifiers a tool shortcut accepts.
enum : u8 {
    SHORTCUT_ANY_MODIFIERS = 0,  // the key alone decides
    SHORTCUT_NO_CTRL = 1,        // CTRL not held (CTRL with the key means something else)
};

struct ToolEntry {
    u16 shortcut;            // virtual-key code, 0 = none
    u8 shortcut_modifiers;   // SHORTCUT_*
    bool stroke_tool;        // yields to a hovered handle unless a stroke is active
    CanvasToolFn canvas_event;  // null: the tool leaves the canvas alone
    void (*reset)(PaintTarget *target);  // drops the tool's transient state when another tool takes over
};

// Indexed by tool number; entry 0 is unused.
extern const ToolEntry tool_table[TOOL_COUNT + 1];

static inline const ToolEntry *tool_entry(u8 tool) {
    return tool >= 1 && tool <= TOOL_COUNT ? &tool_table[tool] : nullptr;
}

// The tool whose shortcut the key is with CTRL held or not; 0 when none.
u8 tool_for_shortcut(u16 key, bool ctrl);

static inline bool is_selection_tool(u8 tool) { return tool >= TOOL_SELECT_RECT && tool <= TOOL_SELECT_FILL; }

// The handler of what a press took hold of (the pan drag, a canvas handle,
// the selection body); null for nothing.
CanvasToolFn grab_handler(u8 grab_target);
// The shape that tells what a press at the pointer would take hold of.
u8 grab_cursor(u8 hover_target);
// What a press at window position (x, y) would take hold of: the selection
// body while a selection tool has a selection, else a canvas handle.
u8 grab_under_pointer(const PaintTarget *target, i64 x, i64 y);

// ---------------------------------------------------------------- the small tools
u32 stroke_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
void end_stroke(PaintTarget *target);  // a stroke cut short still becomes one undo step
u32 zoom_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// A left press takes hold of the view (grab_target GRAB_VIEW) for the pan drag.
u32 pan_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 pan_drag_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 colour_picker_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
