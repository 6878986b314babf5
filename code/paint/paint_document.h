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
extern StrokeState &g_stroke;

// The document's records with the CANVAS node's rectangle; the operations
// report into report. The canvas overlay is the view's (may be null).
PaintTarget paint_document_target(PaintDocument *document, CanvasOverlay *overlay, Rect canvas_node,
                                  ToolResult *report);

// A fresh document that keeps the buffers of the old one (canvas, mask, undo
// records, zoom levels, swatches, selection picture and outline), as a test
// fixture or a new start-up wants it.
void paint_document_renew(PaintDocument *document);

