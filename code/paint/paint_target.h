// The records the fill, selection, resize and colour operations work on, the
// held keys of the event that drives them, and the effects they leave for the
// application shell (state file, layout, read-outs, title), which the paint
// core cannot reach itself.
#pragma once
#include "canvas.h"
#include "colours.h"
#include "selection_state.h"
#include "stroke.h"
#include "tool_result.h"
#include "tool_state.h"
#include "view.h"

struct CanvasOverlay;

// The program builds it from its paint document; tests pass their own.
struct PaintTarget {
    CanvasState *canvas;
    ViewState *view;
    ToolState *tools;        // selection rectangle, tolerances, replace alpha
    SelectionState *selection;
    WorkingColours *colours;
    CanvasOverlay *overlay;  // what the canvas view draws; may be null
    Rect canvas_node;        // the CANVAS node, window pixels
    ToolResult *report;      // where the operations say what to repaint and show; may be null
    StrokeState *stroke;     // the stroke tools' state; may be null where no stroke tool runs
};

// What one canvas event carries besides the event itself.
struct CanvasEventContext {
    bool shift, ctrl, alt;
    bool left_button, right_button;  // held
    i64 previous_x, previous_y;      // pointer canvas position after the previous canvas event
    i64 drag_origin_x, drag_origin_y;  // pointer window position at the last left press
    f32 pan_start_x, pan_start_y;    // pan offset when the pan drag took hold
    i64 pan_press_x, pan_press_y;    // pointer window position when it took hold
};

// Effects the caller carries out; several may be set at once.
enum PaintEffect : u32 {
    PAINT_BECAME_MODIFIED = 1u << 0,  // the modified flag went on: show NOT_SAVED_WARNING
    PAINT_SAVE_STATE = 1u << 1,       // a persisted value changed: write the state file (not in portable mode)
    PAINT_LAYOUT = 1u << 2,           // request layout
    PAINT_REPAINT_WINDOW = 1u << 3,   // the whole window is dirty
    PAINT_CANVAS_SIZE = 1u << 4,      // FILE_DIMENSIONS shows "%i, %i" of the new size
    PAINT_CANVAS_REPLACED = 1u << 5,  // a new picture: document path from the pending path, title,
                                      // FILE_NAME, NOT_SAVED_WARNING hidden
    PAINT_TITLE = 1u << 6,            // refresh the window title
    PAINT_REFUSED = 1u << 7,          // the operation was refused (out of memory, image limits); nothing changed
    PAINT_SHOW_CANVAS = 1u << 8,      // the CANVAS node repaints whole
    PAINT_SHOW_CANVAS_ZOOM = 1u << 9,  // CANVAS_ZOOM: the zoom factor changed
    PAINT_SHOW_SELECTION = 1u << 10,  // SELECTION_RECT: the selection's screen rectangle changed
    PAINT_SHOW_COLOURS = 1u << 11,    // the colour widgets: a working colour changed
    PAINT_SHOW_SWATCHES = 1u << 12,   // SWATCH_LIST
    PAINT_VIEW_MOVED = 1u << 13,      // the canvas pixel under the pointer is to be found again
};

// The value of vacated and cleared pixels: Colour 2, or transparent black on a
// canvas with transparency.
u32 background_value(const PaintTarget *target);

// The CANVAS node's whole rectangle is to be repainted.
void repaint_canvas_node(const PaintTarget *target);
// A canvas rectangle is to be repainted.
void repaint_canvas_rect(const PaintTarget *target, Rect r);

// The tool preview becomes the 1 x 1 square under the pointer; its previous
// and its new place are to be repainted.
void show_pointer_square(const PaintTarget *target, const CanvasEventContext *context);

// The modified flag on; PAINT_BECAME_MODIFIED when it was off.
u32 mark_canvas_modified(const PaintTarget *target);

