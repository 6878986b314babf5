// The shape tool's canvas events and its panel's options, which last for the session.
#pragma once
#include "paint/paint_target.h"

u32 shape_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
void set_shape_kind(ToolState *tools, u8 kind);
void toggle_shape_filled(ToolState *tools);
void toggle_shape_hard_edges(ToolState *tools);
