// The stroke tools' sizes between the presets, and the brush's tip.
#include "paint/brush_size.h"

#include "paint/colour_ops.h"
#include "paint/paint_target.h"

i32 stepped_brush_size(i32 size, i32 steps) {
    i64 s = clamp_i64(size, 1, BRUSH_MAX_SIZE);
    // Rounding up moves the size by at least one pixel a step, and the loops mirror each other: 25
    // grows by 34 / 10 = 3 to 28, and 28 shrinks by 38 / 11 = 3 to 25. A step cut short at
    // BRUSH_MAX_SIZE may not lead back.
    for (; steps > 0 && s < BRUSH_MAX_SIZE; steps--) s = min_i64(s + (s < 10 ? 1 : (s + 9) / 10), BRUSH_MAX_SIZE);
    for (; steps < 0 && s > 1; steps++) s -= s <= 10 ? 1 : (s + 10) / 11;
    return (i32)s;
}

static i32 *stroke_tool_size(ToolState *tools) {
    switch (tools->current_tool) {
    case TOOL_BRUSH: return &tools->strokes.brush_size;
    case TOOL_AIR_BRUSH: return &tools->strokes.air_brush_size;
    case TOOL_ERASER: return &tools->strokes.eraser_size;
    default: return nullptr;
    }
}

u32 step_stroke_tool_size(ToolState *tools, i32 steps) {
    i32 *size = stroke_tool_size(tools);
    if (!size) return 0;
    i32 next = stepped_brush_size(*size, steps);
    if (next == *size) return 0;
    *size = next;
    return PAINT_SAVE_STATE;
}

u32 type_brush_size(ToolState *tools, Span text) {
    if (!is_integer_text(text)) return 0;
    tools->strokes.brush_size = (i32)clamp_i64(parse_integer_text(text), 1, BRUSH_MAX_SIZE);
    return PAINT_SAVE_STATE;
}

u32 set_brush_shape(ToolState *tools, i32 shape) {
    // The range is checked before the value is narrowed to u8, where 256 would turn into 0.
    if (shape < 0 || shape >= BRUSH_SHAPE_COUNT || tools->strokes.brush_shape == shape) return 0;
    tools->strokes.brush_shape = (u8)shape;
    return PAINT_SAVE_STATE;
}
