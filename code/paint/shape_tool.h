// The shape tool's canvas events and its panel's options.
#pragma once
#include "paint/paint_target.h"

u32 shape_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 set_shape_kind(ToolState *tools, u8 kind);
u32 toggle_shape_filled(ToolState *tools);
u32 toggle_shape_hard_edges(ToolState *tools);
