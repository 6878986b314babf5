// Image operations. The whole picture is transformed out of place into a
// new buffer and the old buffer becomes the undo record, so no pixels are
// copied for undo and no second picture is ever held besides it. The
// selection's pixels are changed in place under a pixel record; a floating
// picture's step is recorded by its rectangle alone, since every operation
// but the resample runs backwards exactly.
#include "image_ops.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/log.h"
#include "resize.h"
#include "selection.h"
#include "undo.h"

// ---------------------------------------------------------------- kernels

static const u32 COLOUR_BITS = 0x00FFFFFFu;

void flip_x_pixels(const u32 *source, u32 *out, i64 width, i64 height) {
    for (i64 y = 0; y < height; y++) {
        const u32 *in = source + y * width;
        u32 *row = out + y * width + width - 1;
        i64 x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, their order reversed inside the register.
        for (; x + 4 <= width; x += 4) {
            __m128i v = _mm_loadu_si128((const __m128i *)(in + x));
            _mm_storeu_si128((__m128i *)(row - x - 3), _mm_shuffle_epi32(v, 0x1B));
        }
#endif
        for (; x < width; x++) row[-x] = in[x];
    }
}

void flip_y_pixels(const u32 *source, u32 *out, i64 width, i64 height) {
    for (i64 y = 0; y < height; y++) memcpy(out + (height - 1 - y) * width, source + y * width, (size_t)width * 4);
}

void invert_pixels(const u32 *source, u32 *out, i64 count) {
    i64 i = 0;
#if defined(__SSE2__)
    const __m128i bits = _mm_set1_epi32((int)COLOUR_BITS);
    for (; i + 8 <= count; i += 8) {
        __m128i a = _mm_loadu_si128((const __m128i *)(source + i));
        __m128i b = _mm_loadu_si128((const __m128i *)(source + i + 4));
        _mm_storeu_si128((__m128i *)(out + i), _mm_xor_si128(a, bits));
        _mm_storeu_si128((__m128i *)(out + i + 4), _mm_xor_si128(b, bits));
    }
#endif
    for (; i < count; i++) out[i] = source[i] ^ COLOUR_BITS;
}

// Square tiles of the source that stay in the second-level cache while they
// are read down four columns at a time; each such strip writes four output
// rows front to back. (256 measured best against 32 to 512.)
enum { ROTATE_TILE = 256 };

// Where source pixel (x, y) goes. The output is height wide: clockwise,
// column x becomes row x read from the bottom up; anticlockwise it becomes
// row width - 1 - x read from the top down.
static inline i64 turned_index(i64 x, i64 y, i64 width, i64 height, bool clockwise) {
    return clockwise ? x * height + (height - 1 - y) : (width - 1 - x) * height + y;
}

static void rotate_block_scalar(const u32 *source, u32 *out, i64 width, i64 height, bool clockwise, Rect b) {
    for (i64 y = b.y; y < b.y + b.h; y++)
        for (i64 x = b.x; x < b.x + b.w; x++) out[turned_index(x, y, width, height, clockwise)] = source[y * width + x];
}

#if defined(__SSE2__)
// Four rows of four pixels transposed in registers: each register then holds
// a source column, which is an output row (reversed when turning clockwise).
static inline void rotate_4x4(const u32 *source, u32 *out, i64 width, i64 height, bool clockwise, i64 x, i64 y) {
    const u32 *s = source + y * width + x;
    __m128i r0 = _mm_loadu_si128((const __m128i *)s);
    __m128i r1 = _mm_loadu_si128((const __m128i *)(s + width));
    __m128i r2 = _mm_loadu_si128((const __m128i *)(s + 2 * width));
    __m128i r3 = _mm_loadu_si128((const __m128i *)(s + 3 * width));
    __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
    __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
    __m128i c[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                    _mm_unpackhi_epi64(t2, t3)};
    for (int k = 0; k < 4; k++) {
        if (clockwise)
            _mm_storeu_si128((__m128i *)(out + (x + k) * height + (height - 4 - y)), _mm_shuffle_epi32(c[k], 0x1B));
        else
            _mm_storeu_si128((__m128i *)(out + (width - 1 - x - k) * height + y), c[k]);
    }
}
#endif

void rotate_pixels(const u32 *source, u32 *out, i64 width, i64 height, bool clockwise) {
    i64 w4 = width & ~(i64)3, h4 = height & ~(i64)3;
    for (i64 ty = 0; ty < h4; ty += ROTATE_TILE)
        for (i64 tx = 0; tx < w4; tx += ROTATE_TILE) {
            Rect tile = {tx, ty, min_i64(ROTATE_TILE, w4 - tx), min_i64(ROTATE_TILE, h4 - ty)};
#if defined(__SSE2__)
            // Down the tile four columns at a time, so each block's stores
            // continue the four output rows of the one before.
            for (i64 x = tile.x; x < tile.x + tile.w; x += 4)
                for (i64 y = tile.y; y < tile.y + tile.h; y += 4) rotate_4x4(source, out, width, height, clockwise, x, y);
#else
            rotate_block_scalar(source, out, width, height, clockwise, tile);
#endif
        }
    // The columns and rows past the last whole block of four.
    rotate_block_scalar(source, out, width, height, clockwise, Rect{w4, 0, width - w4, height});
    rotate_block_scalar(source, out, width, height, clockwise, Rect{0, h4, w4, height - h4});
}

// ---------------------------------------------------------------- in place, under a mask

// A rectangle of pixels with its row stride; mask (same stride) says which
// pixels take part, null for all of them.
struct PixelArea {
    u32 *pixels;
    const u8 *mask;
    i64 stride, width, height;
};

static bool selected(const PixelArea &a, i64 index) { return !a.mask || a.mask[index]; }

static void swap_pixel(u32 *a, u32 *b) {
    u32 t = *a;
    *a = *b;
    *b = t;
}

// A pixel moves to its mirror place only when both places are selected, so
// the step is its own inverse and the unselected pixels never change.
static void flip_in_place(const PixelArea &a, bool horizontal) {
    if (horizontal) {
        for (i64 y = 0; y < a.height; y++)
            for (i64 x = 0, m = a.width - 1; x < m; x++, m--) {
                i64 i = y * a.stride + x, j = y * a.stride + m;
                if (selected(a, i) && selected(a, j)) swap_pixel(a.pixels + i, a.pixels + j);
            }
        return;
    }
    for (i64 y = 0, n = a.height - 1; y < n; y++, n--)
        for (i64 x = 0; x < a.width; x++) {
            i64 i = y * a.stride + x, j = n * a.stride + x;
            if (selected(a, i) && selected(a, j)) swap_pixel(a.pixels + i, a.pixels + j);
        }
}

static void invert_in_place(const PixelArea &a) {
    for (i64 y = 0; y < a.height; y++)
        for (i64 x = 0; x < a.width; x++)
            if (selected(a, y * a.stride + x)) a.pixels[y * a.stride + x] ^= COLOUR_BITS;
}

static void transform_in_place(const PixelArea &a, u8 op) {
    if (op == IMAGE_INVERT) invert_in_place(a);
    else flip_in_place(a, op == IMAGE_FLIP_X);
}

static bool turns(u8 op) { return op == IMAGE_ROTATE_LEFT || op == IMAGE_ROTATE_RIGHT; }

static u8 inverse_op(u8 op) {
    if (op == IMAGE_ROTATE_LEFT) return IMAGE_ROTATE_RIGHT;
    if (op == IMAGE_ROTATE_RIGHT) return IMAGE_ROTATE_LEFT;
    return op;
}

// A new buffer with the size rules of the other image buffers.
static bool new_picture(Image *picture, i64 width, i64 height, u8 flags) {
    u64 bytes;
    if (!image_bytes(width, height, &bytes)) return false;
    u64 capacity = next_power_of_two(bytes);
    u8 *pixels = (u8 *)mem_alloc(capacity);
    if (!pixels) return false;
    *picture = Image{width, height, pixels, capacity, flags, {}};
    return true;
}

// The operation's result of source in out, a picture of the result's size
// (turned sides swap).
static void transform_into(const Image *source, u8 op, Image *out) {
    i64 w = source->width, h = source->height;
    const u32 *in = (const u32 *)source->pixels;
    u32 *p = (u32 *)out->pixels;
    switch (op) {
    case IMAGE_FLIP_X: flip_x_pixels(in, p, w, h); break;
    case IMAGE_FLIP_Y: flip_y_pixels(in, p, w, h); break;
    case IMAGE_INVERT: invert_pixels(in, p, w * h); break;
    default: rotate_pixels(in, p, w, h, op == IMAGE_ROTATE_RIGHT); break;
    }
}

static bool transformed_copy(const Image *source, u8 op, Image *out) {
    bool turn = turns(op);
    i64 w = source->width, h = source->height;
    if (!new_picture(out, turn ? h : w, turn ? w : h, source->flags)) return false;
    transform_into(source, op, out);
    return true;
}

bool orient_picture(Image *picture, u8 orientation) {
    // The turn first, then the mirror of the turned picture: 5 is a
    // transpose, 7 the other diagonal's.
    struct Steps {
        u8 turn, flip_x, flip_y;
    };
    static const Steps steps[9] = {{0, 0, 0},
                                   {0, 0, 0},
                                   {0, 1, 0},
                                   {0, 1, 1},
                                   {0, 0, 1},
                                   {IMAGE_ROTATE_RIGHT, 1, 0},
                                   {IMAGE_ROTATE_RIGHT, 0, 0},
                                   {IMAGE_ROTATE_RIGHT, 0, 1},
                                   {IMAGE_ROTATE_LEFT, 0, 0}};
    if (orientation < 2 || orientation > 8 || !picture->pixels) return orientation < 2 || orientation > 8;
    const Steps &s = steps[orientation];
    if (s.turn) {
        Image turned;
        if (!transformed_copy(picture, s.turn, &turned)) return false;
        mem_free(picture->pixels);
        *picture = turned;
    }
    PixelArea all = {(u32 *)picture->pixels, nullptr, picture->width, picture->width, picture->height};
    if (s.flip_x) flip_in_place(all, true);
    if (s.flip_y) flip_in_place(all, false);
    return true;
}

// ---------------------------------------------------------------- the floating picture

// A turned rectangle keeps its centre (halves truncated, the same both ways
// for even differences).
static Rect turned_rect(Rect r) { return Rect{r.x + (r.w - r.h) / 2, r.y + (r.h - r.w) / 2, r.h, r.w}; }

static u32 floating_changed(PaintTarget *target) {
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return PAINT_REPAINT_WINDOW | PAINT_SHOW_SELECTION;
}

// Runs op on the floating picture; a turn goes into turned, a buffer of the
// turned size, or one made here. False when that cannot be had.
static bool transform_floating(PaintTarget *target, u8 op, Image *turned) {
    Image *floating = &target->selection->floating;
    if (!turns(op)) {
        PixelArea area = {(u32 *)floating->pixels, nullptr, floating->width, floating->width, floating->height};
        transform_in_place(area, op);
        return true;
    }
    Image made;
    if (turned) transform_into(floating, op, turned);
    else if (!transformed_copy(floating, op, &made)) return false;
    mem_free(floating->pixels);
    *floating = turned ? *turned : made;
    if (turned) *turned = Image{};
    return true;
}

// turned: as for transform_floating. On a refusal nothing has changed.
static u32 floating_op(PaintTarget *target, u8 op, bool grouped, Image *turned) {
    Rect before = target->tools->selection;
    // The record first; a turn that then finds no memory takes it back.
    if (push_floating_record(target->canvas, op, before, nullptr, grouped) != UNDO_OK) return PAINT_REFUSED;
    if (!transform_floating(target, op, turned)) {
        DynArray *records = &target->canvas->history.records;
        records->length--;
        if (grouped && records->length > 0)
            dynarray_at<UndoRecord>(records, records->length - 1)->flags &= (u8)~UNDO_CONTINUED_ABOVE;
        LOG_FAULT("Out of memory for turning the floating picture\n");
        return PAINT_REFUSED;
    }
    if (turns(op)) target->tools->selection = turned_rect(before);
    return floating_changed(target);
}

// A plain selection lifted for a step on its floating picture, the two one
// undo step. What the step needs is had before the lift (prepared, of
// prepared_w x prepared_h, and room for both records), so a refusal comes
// while nothing has changed. step gets the prepared buffer and the grouping.
static u32 lift_for(PaintTarget *target, i64 prepared_w, i64 prepared_h,
                    u32 (*step)(PaintTarget *, Image *prepared, bool grouped, const void *), const void *argument) {
    CanvasState *canvas = target->canvas;
    Image prepared;
    if (!new_picture(&prepared, prepared_w, prepared_h, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA)) {
        LOG_FAULT("Out of memory for a selection of %lld x %lld pixels\n", (long long)prepared_w,
                  (long long)prepared_h);
        return PAINT_REFUSED;
    }
    if (!reserve_undo_records(canvas, 2)) {
        mem_free(prepared.pixels);
        return PAINT_REFUSED;
    }
    i64 records = canvas->history.records.length;
    u32 effects = lift_selection(target);
    if (effects & PAINT_REFUSED) {
        mem_free(prepared.pixels);
        return effects;
    }
    // A selection wholly off the canvas lifts without a record of its own.
    effects |= step(target, &prepared, canvas->history.records.length > records, argument);
    mem_free(prepared.pixels);
    return effects;
}

static u32 turn_lifted(PaintTarget *target, Image *prepared, bool grouped, const void *op) {
    return floating_op(target, *(const u8 *)op, grouped, prepared);
}

static void swap_rect_with_record(Rect *r, UndoRecord *record) {
    Rect other = {record->a, record->b, record->c, record->d};
    record->a = r->x, record->b = r->y, record->c = r->w, record->d = r->h;
    *r = other;
}

u32 replay_floating_step(PaintTarget *target, UndoRecord *record, bool forwards) {
    SelectionState *s = target->selection;
    // The picture it belonged to was anchored or dropped since.
    if (!selection_floating(s)) return 0;
    if (record->op == IMAGE_RESAMPLE) {
        Image t = s->floating;
        s->floating = record->picture;
        record->picture = t;
    } else if (!transform_floating(target, forwards ? record->op : inverse_op(record->op), nullptr)) {
        LOG_FAULT("Out of memory for turning the floating picture\n");
        return PAINT_REFUSED;
    }
    swap_rect_with_record(&target->tools->selection, record);
    return floating_changed(target);
}

// ---------------------------------------------------------------- the canvas

static Rect canvas_part(const PaintTarget *target) {
    const Image &image = target->canvas->image;
    return rect_intersect(target->tools->selection, Rect{0, 0, image.width, image.height});
}

static u32 selected_pixels_op(PaintTarget *target, u8 op) {
    CanvasState *canvas = target->canvas;
    Rect c = canvas_part(target);
    if (rect_empty(c)) return 0;
    commit_pending_changes(canvas);
    if (push_pixel_record(canvas, c.x, c.y, c.w, c.h, false) != UNDO_OK) return PAINT_REFUSED;
    i64 stride = canvas->image.width, start = c.y * stride + c.x;
    PixelArea area = {canvas_pixels(canvas) + start, canvas->mask + start, stride, c.w, c.h};
    transform_in_place(area, op);
    repaint_canvas_rect(target, c);
    return mark_canvas_modified(target);
}

// The canvas takes picture (a new buffer) and the old one becomes the undo record.
static u32 replace_picture(PaintTarget *target, Image *picture) {
    CanvasState *canvas = target->canvas;
    bool same_size = picture->width == canvas->image.width && picture->height == canvas->image.height;
    if (push_picture_record(canvas, picture) != UNDO_OK) {
        mem_free(picture->pixels);
        LOG_FAULT("Out of memory for the undo record of the picture\n");
        return PAINT_REFUSED;
    }
    if (!same_size) return picture_size_changed(target);
    repaint_canvas_node(target);
    return mark_canvas_modified(target) | PAINT_SHOW_CANVAS;
}

static u32 whole_picture_op(PaintTarget *target, u8 op) {
    CanvasState *canvas = target->canvas;
    commit_pending_changes(canvas);
    Image result;
    if (!transformed_copy(&canvas->image, op, &result)) {
        LOG_FAULT("Out of memory for a picture of %lld x %lld pixels\n", (long long)canvas->image.width,
                  (long long)canvas->image.height);
        return PAINT_REFUSED;
    }
    return replace_picture(target, &result);
}

static bool has_selection(const PaintTarget *target) { return !rect_empty(target->tools->selection); }

u32 run_image_op(PaintTarget *target, u8 op) {
    if (op < IMAGE_FLIP_X || op > IMAGE_INVERT) return 0;
    if (!has_selection(target)) return whole_picture_op(target, op);
    if (selection_floating(target->selection)) return floating_op(target, op, false, nullptr);
    if (!turns(op)) return selected_pixels_op(target, op);
    const Rect &r = target->tools->selection;
    return lift_for(target, r.h, r.w, turn_lifted, &op);
}

// ---------------------------------------------------------------- resampling

void image_op_size(const PaintTarget *target, i64 *width, i64 *height) {
    const Rect &r = target->tools->selection;
    bool selection = has_selection(target);
    *width = selection ? r.w : target->canvas->image.width;
    *height = selection ? r.h : target->canvas->image.height;
}

static bool resample_into(const Image *source, Image *out) {
    return resample_pixels((const u32 *)source->pixels, source->width, source->height, (u32 *)out->pixels,
                           out->width, out->height);
}

static bool resampled_copy(const Image *source, i64 width, i64 height, Image *out) {
    if (!new_picture(out, width, height, source->flags)) return false;
    if (resample_into(source, out)) return true;
    mem_free(out->pixels);
    return false;
}

// prepared: a buffer of the new size, which the floating picture takes;
// work: the resample's scratch, for the floating picture's size to it.
static u32 resample_floating(PaintTarget *target, Image *prepared, bool grouped, const void *work) {
    SelectionState *s = target->selection;
    resample_run((ResampleWork *)work, (const u32 *)s->floating.pixels, (u32 *)prepared->pixels);
    Rect before = target->tools->selection;
    Image old = s->floating;
    if (push_floating_record(target->canvas, IMAGE_RESAMPLE, before, &old, grouped) != UNDO_OK) return PAINT_REFUSED;
    s->floating = *prepared;
    *prepared = Image{};
    target->tools->selection = Rect{before.x, before.y, s->floating.width, s->floating.height};
    return floating_changed(target);
}

u32 resample_image_to(PaintTarget *target, i64 width, i64 height) {
    if (!image_size_allowed(width, height)) {
        LOG_FAULT("A picture of %lld x %lld pixels is beyond the image limits\n", (long long)width,
                  (long long)height);
        return PAINT_REFUSED;
    }
    i64 w, h;
    image_op_size(target, &w, &h);
    if (w == width && h == height) return 0;
    if (!has_selection(target)) {
        CanvasState *canvas = target->canvas;
        commit_pending_changes(canvas);
        Image result;
        if (!resampled_copy(&canvas->image, width, height, &result)) {
            LOG_FAULT("Out of memory for a picture of %lld x %lld pixels\n", (long long)width, (long long)height);
            return PAINT_REFUSED;
        }
        return replace_picture(target, &result);
    }
    // The floating picture has the selection's size, lifted or not.
    ResampleWork *work = resample_prepare(w, h, width, height);
    if (!work) {
        LOG_FAULT("Out of memory for resampling the selection\n");
        return PAINT_REFUSED;
    }
    u32 effects;
    if (!selection_floating(target->selection)) {
        effects = lift_for(target, width, height, resample_floating, work);
    } else {
        Image prepared;
        effects = PAINT_REFUSED;
        if (new_picture(&prepared, width, height, target->selection->floating.flags)) {
            effects = resample_floating(target, &prepared, false, work);
            mem_free(prepared.pixels);
        }
    }
    resample_release(work);
    return effects;
}
