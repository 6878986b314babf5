// The paint document: everything the paint core keeps about the one picture
// being edited, in one record. The application owns the program's document
// and hands it to whoever works on it; a test makes a fresh one.
#pragma once
#include "canvas.h"
#include "colours.h"
#include "paint_target.h"
#include "selection_state.h"
#include "stroke.h"
#include "tool_state.h"
#include "view.h"

// The pointer positions the tools need from one canvas event to the next.
struct PointerTrack {
    i64 previous_x, previous_y;        // pointer canvas position after the previous canvas event
    i64 drag_origin_x, drag_origin_y;  // pointer window position at the last left press
    f32 pan_start_x, pan_start_y;      // pan offset when the pan drag took hold
    i64 pan_press_x, pan_press_y;      // pointer window position when it took hold
    u8 cursor;                         // the pointer shape the last canvas event asked for
};

struct PaintDocument {
    CanvasState canvas;  // pixels, mask, undo history
    ViewState view;
    ToolState tools;
    SelectionState selection;
    WorkingColours colours;
    SwatchGrid swatches;
    StrokeState stroke;
    PointerTrack pointer;
};

constexpr PaintDocument paint_document_initial(void) {
    return PaintDocument{canvas_state_initial(),  view_state_initial(),    tool_state_initial(),
                         selection_state_initial(), working_colours_initial(), swatch_grid_initial(),
                         stroke_state_initial(),  PointerTrack{0, 0, 0, 0, 0, 0, 0, 0, CURSOR_ARROW}};
}

// The program's document. The names g_canvas, g_view, g_tools, g_selection,
// g_colours, g_swatches and g_stroke are its fields, for the readers that
// have not been handed the document yet.
extern PaintDocument g_paint_document;
extern const StrokeState &g_stroke;

// The document's records with the CANVAS node's rectangle; the operations
// report into report. The canvas overlay is the view's (may be null).
PaintTarget paint_document_target(PaintDocument *document, CanvasOverlay *overlay, Rect canvas_node,
                                  ToolResult *report);

// A fresh document that keeps the buffers of the old one (canvas, mask, undo
// records, zoom levels, swatches, selection picture and outline), as a test
// fixture or a new start-up wants it.
void paint_document_renew(PaintDocument *document);


// ---------------------------------------------------------------- changes asked from outside
// The layers above read the document and ask these for every change that is
// not an operation of its own.

// The working colours and the tool options, as a session restores them or a
// tool panel sets them. The selection rectangle stays.
void paint_set_tool_options(PaintDocument *document, const WorkingColours *colours, const ToolState *tools);

// What the settings file decides about the view and the swatch cells.
struct PaintSettings {
    u8 zoom_center_on_window;
    DynArray zoom_levels;  // f32; taken over when it holds a table, else the old one stays
    i32 swatch_cell_w, swatch_cell_h;
};
PaintSettings paint_settings_of(const PaintDocument *document);  // without the zoom levels
void paint_apply_settings(PaintDocument *document, PaintSettings *settings);

// A new picture: no selection, no floating picture, a clear mask; the
// selection buffers are kept for reuse.
void paint_drop_selection(PaintDocument *document);
// The grid between canvas pixels at high zoom, as its toggle or the session sets it.
void paint_toggle_pixel_grid(PaintDocument *document);
void paint_set_pixel_grid(PaintDocument *document, bool on);
// The view fits the canvas into the node, centred.
void paint_fit_view(PaintDocument *document, Rect node);

// The canvas controller's bookkeeping between events.
// The pointer's window position, and the canvas pixel under it.
void paint_set_pointer(PaintDocument *document, i64 window_x, i64 window_y);
// The tool in use (held or picked); the old tool's preview goes.
void paint_set_current_tool(PaintDocument *document, CanvasOverlay *overlay, u8 tool);
// The tool picked by a button or shortcut; false when it was that already.
bool paint_set_last_tool(PaintDocument *document, u8 tool);
// What is under the pointer and what is held.
void paint_set_grab(PaintDocument *document, u8 hover, u8 grab);
// The pan drag holds on to the view from the pointer's window position.
void paint_take_hold_of_view(PaintDocument *document, i64 window_x, i64 window_y);
// A right press on the selection body dropped it: nothing is held or dragged.
void paint_let_go(PaintDocument *document, CanvasOverlay *overlay);
// The pointer positions of the event just handled, and the shape it asked for.
void paint_track_press(PaintDocument *document, i64 window_x, i64 window_y);
void paint_track_event_done(PaintDocument *document);
void paint_set_cursor(PaintDocument *document, u8 cursor);
