// The canvas controller: every event of the CANVAS node comes here. It keeps
// the view current, handles the wheel, hands the event to whatever the
// pointer has grabbed (pan drag, canvas handle, selection body) or else to the
// current tool, and switches tools, for good or while a key or button is held.
// It is the one place that turns what the paint core reports (ToolResult and
// PaintEffect bits) into dirty rectangles, read-outs, node updates and the
// application's own effects.
#pragma once
#include "paint/paint_target.h"
#include "paint/tools.h"
#include "platform/platform.h"

// Handles one event of the CANVAS node (its node index).
void canvas_event(u32 canvas_node, const InputEvent *event);
// The pointer went from the canvas to another node: its square is not left behind.
void canvas_pointer_left(void);
// The pointer shape the last canvas event asked for.
u8 canvas_cursor(void);

// Choosing a tool for good: it becomes the last chosen tool, and with commit a
// floating selection is stamped into the canvas first.
void choose_tool(u8 tool, bool commit);
// While a key or button is held: only the current tool changes.
void choose_tool_temporarily(u8 tool);

// The tool's pointer preview follows a changed size or tip at once.
void refresh_tool_preview(void);

// The pointer's window position (kept by the input handler) in canvas pixels.
void update_pointer_position(void);

// The program's paint document with the CANVAS node's current rectangle; the
// operations report into report.
PaintTarget paint_target_global(ToolResult *report = nullptr);
// Carries out what an operation on the target returned and reported.
void finish_paint_operation(const PaintTarget *target, u32 effects);
// Carries out PaintEffect bits: read-outs, layout and repaints here, the
// shell's part (state file, title, document, size read-out) after the event.
void apply_paint_effects(u32 effects);
// The shell's part gathered since the last call, which clears it.
u32 take_app_effects(void);

// What the canvas does on its own time: the air brush sprays while held still
// and the selection's outline marches. Returns the next time it wants a turn
// (microseconds, -1 for none).
i64 canvas_timers(i64 now_us);

Rect canvas_node_rect(void);  // empty without a CANVAS node
// Every node with the element id; none in a tree without it.
void mark_element_dirty(u8 element_id);
void mark_whole_window_dirty(void);
// NOT_SAVED_WARNING shown exactly while the canvas has unsaved changes.
void sync_not_saved_warning(void);
