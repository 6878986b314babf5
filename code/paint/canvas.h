// The canvas: the one picture being edited and the records that shadow it
// (committed copy, pending change box, selection mask, flags, undo history).
// Every tool and operation of the paint core reads and writes this record.
#pragma once
#include "foundation/image.h"
#include "foundation/memory.h"
#include "foundation/types.h"

// Side of the square tiles the committed copy is kept in, a power of two.
enum : i64 { CANVAS_TILE_SHIFT = 6, CANVAS_TILE = (i64)1 << CANVAS_TILE_SHIFT };

// The canvas as of the last undo commit, kept only where it differs: a tool
// saves a tile before it changes a pixel of it, and every tile not saved
// holds what the canvas holds. Its size can differ from the canvas while a
// resize is being recorded.
struct CommittedCopy {
    i64 width, height;
    i64 columns, rows;  // tiles across width x height
    u32 **tiles;        // columns * rows, row by row; null where the canvas holds the committed pixels
    u32 *saved;         // slots of the saved tiles, in the order they were saved
    i64 saved_count;
    u64 slot_capacity;  // entries tiles and saved each hold; never shrinks
    u8 incomplete;      // a tile could not be saved: the pending change cannot be undone whole
};

// Bounds of canvas pixels changed since the last commit, inclusive.
struct ChangeBox {
    i64 min_x, min_y, max_x, max_y;
};

struct UndoRecord {
    u8 flags;  // UNDO_CONTINUED_ABOVE, UNDO_CONTINUES_BELOW
    u8 kind;   // UNDO_PIXELS, UNDO_RESIZE, UNDO_PICTURE, UNDO_FLOATING or UNDO_TILES
    i64 a, b, c, d;  // pixels: x, y, w, h; resize: top, bottom, left, right margins;
                     // floating: the selection rectangle on the other side of the step;
                     // tiles: a = tiles held, b = bytes of pixels
    u32 *pixels;     // pixels: w * h values from the committed copy; tiles: the changed
                     // pixels of each tile (undo.cpp); otherwise null
    u32 fill;        // resize: what an added band held when its step was undone
    u8 op;           // floating: the image operation (ImageOp) the step ran
    Image picture;   // picture and resampled floating: the picture on the other side
};

struct UndoHistory {
    DynArray records;  // UndoRecord, newest last; created on the first push
    DynArray redo;     // UndoRecord, the next to redo last; emptied by every new step
    u64 byte_total;    // pixel bytes held by the records of both
    u64 budget;        // oldest groups are dropped once byte_total passes this
};

enum : u8 { CANVAS_TRANSPARENT = 1u << 0 };

struct CanvasState {
    Image image;
    u8 flags;  // CANVAS_TRANSPARENT: decides what erasing and vacated areas become
    CommittedCopy committed;
    ChangeBox pending;
    u8 *mask;  // one byte per canvas pixel, 1 = selected
    u64 mask_capacity;
    u8 modified;  // changes not yet saved
    UndoHistory history;
    u64 generation;  // grows with every change of the pixels, so a copy kept elsewhere knows it is stale
};

enum CanvasResult : i32 { CANVAS_OK = 0, CANVAS_NO_MEMORY = 1, CANVAS_BAD_SIZE = 2 };

static const u64 UNDO_DEFAULT_BUDGET = (u64)1 << 31;

constexpr ChangeBox empty_change_box(void) { return ChangeBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN}; }
constexpr CanvasState canvas_state_initial(void) {
    CanvasState c{};
    c.pending = empty_change_box();
    c.history.budget = UNDO_DEFAULT_BUDGET;
    return c;
}

// The program's one canvas.
extern const CanvasState &g_canvas;  // a field of the paint document

// Frees every buffer the canvas holds, its undo history included, and leaves
// the record as canvas_state_initial makes it.
void canvas_free(CanvasState *canvas);

static inline u32 *canvas_pixels(const CanvasState *canvas) { return (u32 *)canvas->image.pixels; }
bool change_box_is_empty(const ChangeBox *box);

// width * height * 4 in bytes, false when a side is not positive or the
// product does not fit in 62 bits.
bool canvas_byte_size(i64 width, i64 height, u64 *bytes);

// Room for the committed copy and the mask of a width x height canvas.
// Either both succeed or neither buffer changes. A reallocated mask is zeroed.
i32 canvas_reserve_shadows(CanvasState *canvas, i64 width, i64 height);
// Grow the canvas pixel buffer by doubling its capacity until bytes fit;
// the pixels are kept. On failure nothing changes.
i32 canvas_reserve_pixels(CanvasState *canvas, u64 bytes);
// Mask buffer sized to the current canvas (zeroed only when reallocated).
i32 canvas_resize_mask(CanvasState *canvas);
// Nothing selected, the mask cleared only where it holds something, so an
// unused mask never comes into memory.
void canvas_clear_mask(CanvasState *canvas);
// The committed copy takes the canvas size and all its pixels: the saved
// tiles go.
i32 committed_copy_sync(CanvasState *canvas);

// The saved tiles go, so the committed copy holds what the canvas holds.
void committed_copy_drop_tiles(CommittedCopy *copy);

// A tool calls this before it changes the pixels of box (canvas pixels,
// clipped here): the tiles under it are saved as they are, and the box joins
// the pending change that the next commit records.
void canvas_will_change(CanvasState *canvas, Rect box);

// Saved tiles under box take what the canvas now holds there, after undo or
// redo wrote the canvas while a change was pending.
void committed_follows_canvas(CanvasState *canvas, Rect box);

// The pixel as of the last commit; (x, y) within the committed copy's size.
static inline u32 committed_pixel(const CanvasState *canvas, i64 x, i64 y) {
    const CommittedCopy *c = &canvas->committed;
    const u32 *tile = c->tiles ? c->tiles[(y >> CANVAS_TILE_SHIFT) * c->columns + (x >> CANVAS_TILE_SHIFT)] : nullptr;
    if (tile) return tile[(y & (CANVAS_TILE - 1)) * CANVAS_TILE + (x & (CANVAS_TILE - 1))];
    return ((const u32 *)canvas->image.pixels)[y * canvas->image.width + x];
}

// The committed pixels from (x, y) to before *end, which is at most limit
// and within x's tile.
static inline const u32 *committed_run(const CanvasState *canvas, i64 x, i64 y, i64 limit, i64 *end) {
    const CommittedCopy *c = &canvas->committed;
    i64 tile_end = (x | (CANVAS_TILE - 1)) + 1;
    *end = limit < tile_end ? limit : tile_end;
    const u32 *tile = c->tiles ? c->tiles[(y >> CANVAS_TILE_SHIFT) * c->columns + (x >> CANVAS_TILE_SHIFT)] : nullptr;
    if (tile) return tile + (y & (CANVAS_TILE - 1)) * CANVAS_TILE + (x & (CANVAS_TILE - 1));
    return (const u32 *)canvas->image.pixels + y * canvas->image.width + x;
}

// Recompute the transparency flag from every pixel; a pixel below alpha 255
// also sets both image flag bits.
void canvas_scan_transparency(CanvasState *canvas);
// Pixels in r (canvas pixels, clipped here) were painted: the flag comes on
// when one of them is not opaque, so the view shows it over the checker.
void canvas_note_alpha(CanvasState *canvas, Rect r);

// Make image the canvas (its buffer changes owner): the shadows are grown
// first, so on failure the canvas and the image are both untouched.
// The transparency flag is recomputed. Run canvas_replaced afterwards.
i32 canvas_adopt_image(CanvasState *canvas, Image *image);
// The same for an image whose flags were found from every one of its pixels
// (a decoded image's are): the transparency flag is taken from them, which
// spares a large picture another pass.
i32 canvas_adopt_scanned_image(CanvasState *canvas, Image *image);
// A new canvas of width x height filled with fill; transparent when the
// fill's alpha is not 255. On failure the old canvas stays.
i32 canvas_create_blank(CanvasState *canvas, i64 width, i64 height, u32 fill);

// Shadow records in line with a new canvas: committed copy, mask, the undo
// history emptied and the modified flag cleared. Returns whether the
// modified flag was set (the caller then hides NOT_SAVED_WARNING).
// The view, layout, read-outs and state file are the caller's.
i32 canvas_replaced(CanvasState *canvas, bool *was_modified);

// Returns whether the flag changed, so the caller updates NOT_SAVED_WARNING.
// Setting it counts as a change of the pixels (generation).
bool canvas_set_modified(CanvasState *canvas, bool modified);
