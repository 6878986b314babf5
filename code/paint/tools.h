// The tool table: per tool number its canvas-event handler and its shortcut
// key. The dispatcher and the shortcuts only ever look tools up here.
#pragma once
#include "foundation/types.h"
#include "paint/paint_target.h"
#include "paint/tool_state.h"
#include "platform/platform.h"

// One event of the CANVAS node for the current tool; returns PaintEffect bits.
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
    void (*reset)(void);     // drops the tool's transient state when another tool takes over
};

// Indexed by tool number; entry 0 is unused.
extern const ToolEntry tool_table[TOOL_COUNT + 1];

static inline const ToolEntry *tool_entry(u8 tool) {
    return tool >= 1 && tool <= TOOL_COUNT ? &tool_table[tool] : nullptr;
}

// The tool whose shortcut the key is with CTRL held or not; 0 when none.
u8 tool_for_shortcut(u16 key, bool ctrl);
