// The program's paint document, and the names its fields are still read by.
#include "paint/paint_document.h"

#include <cstring>

#include "paint/canvas_view.h"

// Holds the one global paint document and the functions that change it. Other code reads its parts
// through the const references below, while changes go through functions that take a PaintDocument
// pointer, or through the PaintTarget that bundles pointers to the parts. Buffers pass between
// documents and settings by plain struct copies, so each function here has to leave one clear
// owner.
PaintDocument g_paint_document = paint_document_initial();

const CanvasState &g_canvas = g_paint_document.canvas;
const ViewState &g_view = g_paint_document.view;
const ToolState &g_tools = g_paint_document.tools;
const SelectionState &g_selection = g_paint_document.selection;
const WorkingColours &g_colours = g_paint_document.colours;
const SwatchGrid &g_swatches = g_paint_document.swatches;
const StrokeState &g_stroke = g_paint_document.stroke;

// The target points into the document rather than copying these parts, so the document must
// outlive it.
PaintTarget paint_document_target(PaintDocument *document, CanvasOverlay *overlay, Rect canvas_node,
                                  ToolResult *report) {
    return PaintTarget{&document->canvas,  &document->view,    &document->tools, &document->selection,
                       &document->colours, overlay, canvas_node, report, &document->stroke};
}

// Resets the document but carries its buffers over as shallow copies. The final assignment
// overwrites it in place, so the global references and existing targets still point at live parts.
// A new field that owns memory must be added to this list or its buffer is lost.
void paint_document_renew(PaintDocument *document) {
    PaintDocument fresh = paint_document_initial();
    fresh.canvas = document->canvas;
    fresh.swatches = document->swatches;
    fresh.view.zoom_levels = document->view.zoom_levels;
    fresh.view.zoom_center_on_window = document->view.zoom_center_on_window;
    fresh.selection.floating = document->selection.floating;
    fresh.selection.transform.original = document->selection.transform.original;
    fresh.selection.outline = document->selection.outline;
    fresh.selection.lift_mask = document->selection.lift_mask;
    fresh.selection.lift_mask_capacity = document->selection.lift_mask_capacity;
    *document = fresh;
}

void paint_set_tool_options(PaintDocument *document, const WorkingColours *colours, const ToolState *tools) {
    document->colours = *colours;
    // The selection rectangle lives among the tool options but belongs to this document's mask and
    // floating picture, so it survives the copy.
    Rect selection = document->tools.selection;
    document->tools = *tools;
    document->tools.selection = selection;
}

// The zoom levels are left empty, which paint_apply_settings reads as "keep the current ones".
PaintSettings paint_settings_of(const PaintDocument *document) {
    const ViewState &view = document->view;
    return PaintSettings{view.zoom_center_on_window, DynArray{}, document->swatches.cell_w, document->swatches.cell_h};
}

void paint_apply_settings(PaintDocument *document, PaintSettings *settings) {
    ViewState &view = document->view;
    view.zoom_center_on_window = settings->zoom_center_on_window;
    // Ownership of the array moves to the view. Emptying the source afterwards means a second
    // apply cannot free levels still in use.
    if (settings->zoom_levels.data) {
        dynarray_free(&view.zoom_levels);
        view.zoom_levels = settings->zoom_levels;
        settings->zoom_levels = DynArray{};
    }
    document->swatches.cell_w = settings->swatch_cell_w;
    document->swatches.cell_h = settings->swatch_cell_h;
}

void paint_drop_selection(PaintDocument *document) {
    SelectionState &selection = document->selection;
    document->tools.selection = Rect{0, 0, 0, 0};
    // Clears just this bit. The floating picture's buffer is not freed here and stays with the
    // selection.
    selection.flags &= (u8)~SELECTION_FLOATING;
    selection.screen = Rect{0, 0, 0, 0};
    selection.drag_active = 0;
    selection.body_grabbed = 0;
    selection.handle_grabbed = 0;
    selection.transform.active = selection.transform.handle = selection.transform.shown = 0;
    canvas_clear_mask(&document->canvas);
}

void paint_fit_view(PaintDocument *document, Rect node) {
    zoom_to_fit(&document->view, &document->canvas, node);
    document->view.pan_x = document->view.pan_y = 0;
    // Runs last so that it works from the new zoom and the zeroed pan.
    update_canvas_view(&document->view, &document->canvas, node);
}

void paint_set_pointer(PaintDocument *document, i64 window_x, i64 window_y) {
    document->view.pointer_window_x = window_x;
    document->view.pointer_window_y = window_y;
    // Reads the window position from the view, so both coordinates must be stored first.
    update_pointer_canvas_position(&document->view, &document->canvas);
}

void paint_set_current_tool(PaintDocument *document, CanvasOverlay *overlay, u8 tool) {
    document->tools.current_tool = tool;
    if (overlay) overlay->tool_preview = Rect{0, 0, 0, 0};
}

// Returns true when the tool changed, false when it was already the last one.
bool paint_set_last_tool(PaintDocument *document, u8 tool) {
    if (document->tools.last_tool == tool) return false;
    document->tools.last_tool = tool;
    return true;
}

void paint_set_grab(PaintDocument *document, u8 hover, u8 grab) {
    document->view.hover_target = hover;
    document->view.grab_target = grab;
}

void paint_take_hold_of_view(PaintDocument *document, i64 window_x, i64 window_y) {
    PointerTrack &track = document->pointer;
    document->view.grab_target = GRAB_VIEW;
    track.pan_start_x = document->view.pan_x;
    track.pan_start_y = document->view.pan_y;
    track.pan_press_x = window_x;
    track.pan_press_y = window_y;
}

void paint_let_go(PaintDocument *document, CanvasOverlay *overlay) {
    paint_set_grab(document, GRAB_NOTHING, GRAB_NOTHING);
    document->selection.drag = Rect{0, 0, 0, 0};
    if (overlay) overlay->drag_rect = Rect{0, 0, 0, 0};
}

void paint_track_press(PaintDocument *document, i64 window_x, i64 window_y) {
    document->pointer.drag_origin_x = window_x;
    document->pointer.drag_origin_y = window_y;
}

// Call after the event is handled; any earlier and the previous position would equal the current
// one, hiding the movement.
void paint_track_event_done(PaintDocument *document) {
    document->pointer.previous_x = document->view.pointer_canvas_x;
    document->pointer.previous_y = document->view.pointer_canvas_y;
}

void paint_set_cursor(PaintDocument *document, u8 cursor) { document->pointer.cursor = cursor; }

void paint_toggle_pixel_grid(PaintDocument *document) { document->view.pixel_grid ^= 1; }
// Stores exactly 0 or 1, so the toggle's XOR turns 1 into 0 and back.
void paint_set_pixel_grid(PaintDocument *document, bool on) { document->view.pixel_grid = on ? 1 : 0; }
