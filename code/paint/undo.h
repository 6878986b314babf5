// Undo history: old pixels of every committed change box, and the margins of
// every canvas resize step, in groups that are undone together.
#pragma once
#include "canvas.h"

enum : u8 {
    UNDO_CONTINUED_ABOVE = 1u << 0,  // a later record belongs to this group
    UNDO_CONTINUES_BELOW = 1u << 1,  // this record belongs to the group of the one below
};
enum : u8 { UNDO_PIXELS = 1, UNDO_RESIZE = 2 };

enum UndoResult : i32 { UNDO_OK = 0, UNDO_NO_MEMORY = 1, UNDO_BAD_RECT = 2 };

static const i64 UNDO_INITIAL_RECORDS = 128;

// What undo needs from outside the paint core's pure part: the canvas resize
// (run without recording) for resize records.
struct UndoEnvironment {
    i32 (*resize_canvas)(void *user, i64 top, i64 bottom, i64 left, i64 right);
    void *user;
};

// Turns the pending change box into one record. A box wholly off the canvas
// stays pending. When the record cannot be allocated the change cannot be
// undone, but the committed copy is still refreshed so it matches the canvas.
i32 commit_pending_changes(CanvasState *canvas);
i32 push_pixel_record(CanvasState *canvas, i64 x, i64 y, i64 w, i64 h, bool grouped);
// One step of a resize that has already been applied to the canvas.
i32 push_resize_record(CanvasState *canvas, i64 top, i64 bottom, i64 left, i64 right, bool grouped);
// Undoes the newest group; true when it changed the canvas.
bool do_undo(CanvasState *canvas, const UndoEnvironment *environment);
// Redo does not exist; this only says so in the log.
void do_redo(void);
void clear_undo_history(CanvasState *canvas);
