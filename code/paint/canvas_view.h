// The painter of the CANVAS node: the backdrop, the shadow and ring around the
// picture, the picture at the current zoom (over the transparency checker when
// it has transparent pixels), the selection, a pending resize, the tool's
// pointer preview and the canvas handles. It only reads the paint core's state;
// the one thing it writes is the area its pointer preview used, so the next
// repaint can erase it.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"
#include "paint/selection_state.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"
#include "ui/node.h"
#include "ui/render.h"

// Fixed colours of the view.
enum : u32 {
    CANVAS_CHECKER_DARK = 0xFFDDDDDD,   // X / c + Y / c even
    CANVAS_CHECKER_LIGHT = 0xFFEEEEEE,  // odd
    CANVAS_SHADOW = 0x22000000,
    CANVAS_RING = 0x0A000000,
    RESIZE_RING_INNER = 0x64000000,
    RESIZE_RING_OUTER = 0x64FFFFFF,
    HANDLE_FILL = 0x96FFFFFF,
    HANDLE_OUTLINE = 0xC8000000,
    PIXEL_GRID_ALPHA = 0x60000000,  // the grid's share of the contrast colour
};
enum { CANVAS_SHADOW_RADIUS = 24, CANVAS_HANDLE_INSET = 4 };

// Paint-core state the view draws that the canvas, view and tool records do
// not hold: the floating selection, the pointer previews and the margins of a
// canvas-handle drag. The tools keep it current; the view only reads it.
struct CanvasOverlay {
    const Image *floating;  // the floating picture, or null when nothing floats
    Rect floating_screen;   // its screen rectangle; the view places the picture itself
    const FloatShape *frame;  // the transform handles' frame, canvas pixels; null when they are hidden
    Rect tool_preview;      // the square under the pointer, canvas pixels
    Rect drag_rect;         // the select-rect drag, canvas pixels; zero when none
    i64 margins[4];         // pending resize: SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT
    const Image *tool_picture;  // a drag's result, drawn in the canvas's place; null when none
    u32 ants_phase;         // how far the selection outline's dashes have marched
    const Image *text;      // the text being typed, rendered; null when none
    Rect text_rect;         // where that picture lies, canvas pixels
    Rect text_box;          // the text box's frame and caret, canvas pixels; zero when no box is open
    Rect text_caret;
};
extern CanvasOverlay canvas_overlay;

// The selection outline's dashes move one step on.
void march_selection_ants(CanvasOverlay *overlay);

// Everything one paint of the node reads, gathered so the painter can be
// driven by the program's state or by a test.
struct CanvasScene {
    Rect node;                 // the CANVAS node, window pixels
    const Image *canvas;
    bool transparent;          // the canvas has pixels with alpha below 255
    const ViewState *view;     // zoom, scales, origin, screen size, handles, grab target
    Rect selection;            // canvas pixels; none when w or h is 0
    const u8 *mask;            // one byte per canvas pixel, non-zero = selected
    const CanvasOverlay *overlay;
    u8 tool;                   // ToolNumber
    u8 brush_shape;            // BRUSH_SHAPE_*: a round brush's preview is a circle
    u32 backdrop_top, backdrop_bottom;  // theme canvas1 and canvas2
    i64 checker_cell;          // canvas_transparency_grid_size
    u32 selection_tint;        // over selected pixels; alpha 0 for none
    const OutlinePoint *outline;  // the freehand outline being traced, canvas pixels
    i64 outline_length;           // 0 when none is
};

// Paints the scene inside clip ∩ node and adds the area of this paint's
// pointer and resize previews to last_preview (the union, so several dirty
// rectangles of one repaint all leave their part to be erased).
void draw_canvas_scene(Surface *surface, Rect clip, const CanvasScene *scene, Rect *last_preview);

// The CANVAS node's painter, registered for draw_node: the scene of the running
// program into the widget surface, the preview area into pending_preview_rect.
void draw_canvas_view(u32 index, Rect clip);

// A canvas rectangle on the window at the view's integer scale: below zoom 1
// the corner is floored and the size rounded up.
Rect canvas_rect_to_window(const ViewState *view, Rect canvas_rect);
