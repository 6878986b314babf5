// The selection's own records besides its rectangle (ToolState::selection)
// and the mask (CanvasState::mask): the floating picture, the drags of the
// selection tools and of the canvas handles, and the freehand outline.
#pragma once
#include "foundation/image.h"
#include "foundation/memory.h"
#include "foundation/types.h"

enum : u8 { SELECTION_FLOATING = 1u << 0 };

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
};

enum : i64 { OUTLINE_INITIAL_POINTS = 1024 };

constexpr SelectionState selection_state_initial(void) { return SelectionState{}; }

extern const SelectionState &g_selection;  // a field of the paint document

static inline bool selection_floating(const SelectionState *s) { return (s->flags & SELECTION_FLOATING) != 0; }
