// Which tool is in use and the options of every tool, as the tool buttons, the
// tool panels and the state file see them, plus the selection rectangle.
#pragma once
#include "foundation/types.h"
#include "paint/stroke.h"

// Tool numbers: the tool's element id minus 37.
enum ToolNumber : u8 {
    TOOL_BRUSH = 1, TOOL_AIR_BRUSH, TOOL_ERASER, TOOL_FILL, TOOL_GRADIENT, TOOL_TEXT, TOOL_ZOOM,
    TOOL_PAN, TOOL_SELECT_RECT, TOOL_SELECT_OUTLINE, TOOL_SELECT_FILL, TOOL_COLOR_PICKER, TOOL_SHAPE,
};
enum : u8 { TOOL_COUNT = 13 };

struct ToolState {
    u8 current_tool;   // may differ from last_tool while a temporary tool is held
    u8 last_tool;      // the tool picked by a button or shortcut
    StrokeSettings strokes;  // brush, air brush and eraser sizes, density, replace alpha
    u8 fill_tolerance;
    u8 select_fill_tolerance;
    u8 fill_contiguous;         // bit 0
    u8 select_fill_contiguous;  // bit 0
    Rect selection;  // canvas pixels; no selection when w or h is 0
    u8 gradient_mode;         // GRADIENT_LINEAR or GRADIENT_RADIAL
    u8 gradient_transparent;  // bit 0: the far end is the start colour with alpha 0
    u8 shape_kind;            // SHAPE_LINE, SHAPE_RECTANGLE or SHAPE_ELLIPSE
    u8 shape_filled;          // bit 0
    u8 shape_hard_edges;      // bit 0: no anti-aliasing
};

constexpr ToolState tool_state_initial(void) {
    return ToolState{TOOL_BRUSH, TOOL_BRUSH, stroke_settings_initial(), 0, 0, 1, 1, Rect{0, 0, 0, 0}, 0, 0, 0, 0, 0};
}

// The program's one set of tool options.
extern const ToolState &g_tools;  // a field of the paint document

static inline bool has_selection(const ToolState *tools) {
    return tools->selection.w != 0 && tools->selection.h != 0;
}
