// The selection's own records besides its rectangle (ToolState::selection)
// and the mask (CanvasState::mask): the floating picture, the drags of the
// selection tools and of the canvas handles, and the freehand outline.
#pragma once
#include "foundation/image.h"
#include "foundation/memory.h"
#include "foundation/types.h"

enum : u8 { SELECTION_FLOATING = 1u << 0 };

// Where the floating picture lies after scaling and turning: its centre in
// canvas pixels, its size in pixels (1 ... IMAGE_MAX_SIDE) and its angle in
// radians, clockwise on the screen.
struct FloatShape {
    f64 cx, cy;
    f64 w, h;
    f64 angle;
};

// Eight handles on the frame of the floating picture (top-left, top,
// top-right, left, right, bottom-left, bottom, bottom-right), then the
// rotation handle above the top edge.
enum : u8 { TRANSFORM_HANDLES = 9, TRANSFORM_ROTATE = 8 };

// A transform resamples the picture as it floated before the first handle
// drag, so scaling back and forth loses nothing.
struct TransformState {
    u8 active;        // original and shape describe the floating picture
    u8 handle;        // the handle being dragged plus 1, 0 = none
    Image original;
    FloatShape shape;        // at the selection rectangle's corner (anchor_x, anchor_y)
    FloatShape before;       // at the press, for ESC
    i64 anchor_x, anchor_y;  // the rectangle's corner when shape was set: moves since shift it
    f64 press_x, press_y;    // canvas position of the press
    const u8 *rendered;      // the floating buffer the transform wrote last
    u64 rendered_hash;       // of the floating pixels the transform made last
    u8 shown;                // the handles are on screen, around frame
    FloatShape frame;        // the shape where the picture is now
};

// One pointer sample of the freehand selection, canvas pixels.
struct OutlinePoint {
    i32 x, y;
};

struct SelectionState {
    u8 flags;        // SELECTION_FLOATING
    Image floating;  // drawn and anchored with its top-left at the rectangle's (x, y)
    Rect screen;     // the selection rectangle in window pixels

    Rect drag;       // the TOOL_SELECT_RECT drag rectangle; zero when no drag is in progress
    u8 drag_active;
    u8 drag_subtract;  // ALT was held at the press
    i64 drag_start_x, drag_start_y;

    u8 body_grabbed;
    i64 move_start_x, move_start_y;  // rectangle (x, y) when the body was grabbed

    DynArray outline;  // OutlinePoint; created with room for 1024 on first use
    u8 outline_active; // the left button is held with TOOL_SELECT_OUTLINE
    u8 outline_subtract, outline_add;

    u8 handle_grabbed;     // canvas handle 3-10 being dragged, 0 = none
    i64 pending_margins[4];  // top, bottom, left, right of that drag
    bool pending_at_limit;   // the drag asks for more or less than a canvas can be

    // What undo needs to take a floating move back to before its lift: the
    // undo records there were before the lift's own (-1: the picture was not
    // lifted from this canvas), and where it came from with its mask bytes.
    i64 lift_history;
    Rect lift_rect;
    u8 *lift_mask;  // lift_rect.w * lift_rect.h bytes
    u64 lift_mask_capacity;

    TransformState transform;
};

enum : i64 { OUTLINE_INITIAL_POINTS = 1024 };

constexpr SelectionState selection_state_initial(void) { return SelectionState{}; }

extern const SelectionState &g_selection;  // a field of the paint document

static inline bool selection_floating(const SelectionState *s) { return (s->flags & SELECTION_FLOATING) != 0; }
