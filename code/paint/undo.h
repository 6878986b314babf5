// Undo history: old pixels of every committed change box, and the margins of
// every canvas resize step, in groups that are undone together.
#pragma once
#include "canvas.h"

enum : u8 {
    UNDO_CONTINUED_ABOVE = 1u << 0,  // a later record belongs to this group
    UNDO_CONTINUES_BELOW = 1u << 1,  // this record belongs to the group of the one below
};
enum : u8 { UNDO_PIXELS = 1, UNDO_RESIZE = 2, UNDO_PICTURE = 3, UNDO_FLOATING = 4, UNDO_TILES = 5 };

enum UndoResult : i32 { UNDO_OK = 0, UNDO_NO_MEMORY = 1, UNDO_BAD_RECT = 2 };

static const i64 UNDO_INITIAL_RECORDS = 128;

// What undo and redo need from outside the paint core's pure part: the
// canvas resize (run without recording) for resize records, word that the
// picture was exchanged for one of another size, and the floating picture's
// step run forwards or backwards. Any of them may be null.
struct UndoEnvironment {
    i32 (*resize_canvas)(void *user, i64 top, i64 bottom, i64 left, i64 right);
    void *user;
    void (*picture_swapped)(void *user);
    void (*floating_step)(void *user, UndoRecord *record, bool forwards);
};

// Turns the tiles saved since the last commit into one record of the pixels
// that really changed (none changed: a step of no bytes). When the record cannot be
// allocated the change cannot be undone, but the committed copy is still
// refreshed so it matches the canvas.
i32 commit_pending_changes(CanvasState *canvas);
i32 push_pixel_record(CanvasState *canvas, i64 x, i64 y, i64 w, i64 h, bool grouped);
// One step of a resize, recorded before it is applied to the canvas (the
// bands it removes are read from the canvas).
i32 push_resize_record(CanvasState *canvas, i64 top, i64 bottom, i64 left, i64 right, bool grouped);
// The canvas image becomes picture (its buffer changes owner) and the record
// keeps the old one, for a step that makes a new picture out of the old; the
// shadows are grown first, so on failure nothing changes and the caller
// still owns picture.
i32 push_picture_record(CanvasState *canvas, Image *picture);
// A step on the floating picture: rect is the selection rectangle before it.
// picture, when not null, is the floating picture before it (the record takes
// its buffer); otherwise the step is undone by running op backwards.
i32 push_floating_record(CanvasState *canvas, u8 op, Rect rect, Image *picture, bool grouped);
// Undoes the newest group and keeps it for redo; true when it changed the canvas.
bool do_undo(CanvasState *canvas, const UndoEnvironment *environment);
// Runs the group undone last forwards again; true when it changed the canvas.
bool do_redo(CanvasState *canvas, const UndoEnvironment *environment);
bool undo_available(const CanvasState *canvas);
bool redo_available(const CanvasState *canvas);
// Room in the history array for count more records, so pushing them can
// only fail for their pixel buffers.
bool reserve_undo_records(CanvasState *canvas, i64 count);
// Forgets the undone steps, as any new step does.
void drop_redo_steps(CanvasState *canvas);
// The records from index first to the newest become one group, undone and
// redone together (a selection's lift, its turns and its anchoring).
void join_records_since(CanvasState *canvas, i64 first);
void clear_undo_history(CanvasState *canvas);
