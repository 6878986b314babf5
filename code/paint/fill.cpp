// The region search and the fill tool. Contiguous mode is a scanline fill
// over an explicit stack of pixel indices: each popped pixel grows into the
// widest matching run of its row, and the rows above and below are scanned
// once along that run for the starts of new runs. A pixel is marked when it
// is queued, so it is queued at most once and the stack never holds more
// entries than the canvas has pixels.
#include "fill.h"

#include <cstring>

#include "foundation/log.h"
#include "stroke.h"
#include "ui/render.h"
#include "undo.h"

enum : u8 { UNSEEN = 0, TAKEN = 1, QUEUED = 2 };

static u8 byte_of(u32 pixel, int i) { return (u8)(pixel >> (8 * i)); }

void region_search_begin(RegionSearch *search, const u32 *pixels, i64 width, i64 height, i64 x, i64 y,
                         u8 tolerance) {
    *search = RegionSearch{};
    search->pixels = pixels;
    search->width = width;
    search->height = height;
    search->seed = pixels[y * width + x];
    search->tolerance = tolerance;
    for (int i = 0; i < 4; i++) {
        i32 b = byte_of(search->seed, i);
        search->lower[i] = (u8)(b - tolerance < 0 ? 0 : b - tolerance);
        search->upper[i] = (u8)(b + tolerance > 255 ? 255 : b + tolerance);
    }
    for (int v = 0; v < 256; v++) {
        u8 bits = 0;
        for (int i = 0; i < 4; i++) bits |= (u8)((v >= search->lower[i] && v <= search->upper[i]) << i);
        search->in_range[v] = bits;
    }
    search->min_x = search->max_x = x;
    search->min_y = search->max_y = y;
}

// The colour half of the match rule, one functor per case so the scan loops
// carry no branches on the settings.
struct MatchExact {
    u32 seed;
    bool operator()(u32 p) const { return p == seed; }
};
struct MatchTransparent {  // a fully transparent seed: every fully transparent pixel is its colour
    u32 seed;
    bool operator()(u32 p) const { return p == seed || (p >> 24) == 0; }
};
// One table lookup per byte instead of two comparisons: bit k of in_range[v]
// says byte k of a pixel may be v.
struct MatchTolerance {
    u32 seed;
    const u8 *in_range;
    bool transparent_seed;
    bool operator()(u32 p) const {
        u32 inside = in_range[p & 0xFF] & (in_range[(p >> 8) & 0xFF] >> 1) & (in_range[(p >> 16) & 0xFF] >> 2) &
                     (in_range[p >> 24] >> 3);
        return ((inside & 1) | (u32)(transparent_seed & ((p >> 24) == 0))) != 0;
    }
};

static bool colour_matches(const RegionSearch *s, u32 p) {
    if (p == s->seed) return true;
    if ((s->seed >> 24) == 0 && (p >> 24) == 0) return true;
    return s->tolerance != 0 && MatchTolerance{s->seed, s->in_range, false}(p);
}

bool region_matches(const RegionSearch *search, i64 x, i64 y) {
    i64 i = y * search->width + x;
    if (search->visited && search->visited[i] != UNSEEN) return false;
    return colour_matches(search, search->pixels[i]);
}

static void include_span(RegionSearch *s, i64 y, i64 x0, i64 x1) {
    if (x0 < s->min_x) s->min_x = x0;
    if (x1 > s->max_x) s->max_x = x1;
    if (y < s->min_y) s->min_y = y;
    if (y > s->max_y) s->max_y = y;
}

template <typename Match>
static void global_search(RegionSearch *s, Match match) {
    const u32 *p = s->pixels;
    for (i64 y = 0; y < s->height; y++) {
        const u32 *row = p + y * s->width;
        for (i64 x = 0; x < s->width;) {
            if (!match(row[x])) {
                x++;
                continue;
            }
            i64 start = x;
            while (x < s->width && match(row[x])) x++;
            include_span(s, y, start, x - 1);
            s->take_span(s, y, start, x - 1);
        }
    }
}

// Pending scans as packed positions: x in the low 16 bits, y in the high 16
// (canvas sides stay within 65,536).
struct SpanStack {
    u32 *items;
    i64 length, capacity, limit;
};

static u32 pack_position(i64 x, i64 y) { return (u32)x | (u32)y << 16; }

static bool stack_push(SpanStack *stack, u32 item) {
    if (stack->length == stack->capacity) {
        i64 grown = stack->capacity * 2 < stack->limit ? stack->capacity * 2 : stack->limit;
        if (grown <= stack->capacity) return false;
        u32 *items = (u32 *)mem_realloc(stack->items, (u64)grown * sizeof(u32));
        if (!items) return false;
        stack->items = items;
        stack->capacity = grown;
    }
    stack->items[stack->length++] = item;
    return true;
}

// The first x from x at or below x1 whose visited byte is UNSEEN, eight bytes
// at a time over rows that were taken already.
static i64 skip_seen(const u8 *seen, i64 x, i64 x1) {
    while (x + 8 <= x1 + 1) {
        u64 word;
        memcpy(&word, seen + x, 8);
        if (word == 0) return x;
        // A zero byte somewhere in the word: find it one by one.
        if ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) break;
        x += 8;
    }
    while (x <= x1 && seen[x] != UNSEEN) x++;
    return x;
}

// How the contiguous search knows what it has taken. With a visited buffer
// a pixel is marked when queued, so it is queued once at most.
struct Visited {
    static const bool PAIRS = false;
    u8 *bytes;
    bool open(i64 i) const { return bytes[i] == UNSEEN; }
    void queue(i64 i) { bytes[i] = QUEUED; }
    void take(i64 i, i64 count) { memset(bytes + i, TAKEN, (size_t)count); }
    i64 skip(i64 row, i64 x, i64 x1) const { return skip_seen(bytes + row, x, x1); }
};
// When every taken pixel stops matching (a stored colour unlike the seed),
// the pixels themselves say what was taken. A pixel may then be queued from
// the row above and the row below, twice at most.
struct Unvisited {
    static const bool PAIRS = true;  // with MatchExact: every matching pixel is open
    bool open(i64) const { return true; }
    void queue(i64) {}
    void take(i64, i64) {}
    i64 skip(i64, i64 x, i64) const { return x; }
};

// The end of the run of open matching pixels from x (exclusive), at most
// limit. Pairs equal to the seed match under every rule and are compared at
// once: a uniform area is the common case.
template <typename Match, typename Seen>
static i64 run_end(const u32 *row, i64 start, Match match, const Seen &seen, i64 x, i64 limit) {
    if (Seen::PAIRS) {
        const u64 pair = (u64)match.seed << 32 | match.seed;
        for (u64 two; x + 2 <= limit; x += 2) {
            memcpy(&two, row + x, 8);
            if (two != pair) break;
        }
    }
    while (x < limit && seen.open(start + x) && match(row[x])) x++;
    return x;
}

// Queues the start of every matching run of row y between x0 and x1.
template <typename Match, typename Seen>
static bool queue_runs(const RegionSearch *s, SpanStack *stack, Match match, Seen &seen, i64 y, i64 x0, i64 x1) {
    const i64 start = y * s->width;
    const u32 *row = s->pixels + start;
    for (i64 x = x0;; x++) {
        x = seen.skip(start, x, x1);
        // A row taken already (or a wall) goes by two pixels at a time.
        while (x + 1 <= x1 && !((int)match(row[x]) | (int)match(row[x + 1]))) x += 2;
        if (x > x1) return true;
        if (!match(row[x])) continue;
        seen.queue(start + x);
        if (!stack_push(stack, pack_position(x, y))) return false;
        // The rest of the run is reached from its start.
        x = run_end(row, start, match, seen, x + 1, x1 + 1);
    }
}

template <typename Match, typename Seen>
static void contiguous_search(RegionSearch *s, SpanStack *stack, Match match, Seen seen, i64 seed_x, i64 seed_y) {
    const i64 w = s->width;
    seen.queue(seed_y * w + seed_x);
    stack->items[stack->length++] = pack_position(seed_x, seed_y);
    while (stack->length > 0) {
        u32 item = stack->items[--stack->length];
        i64 x = item & 0xFFFF, y = item >> 16, start = y * w;
        const u32 *row = s->pixels + start;
        // Narrow passages walk from row to row, each a cache miss away: ask
        // for the rows after the next while this one is worked on.
        if (y + 2 < s->height) __builtin_prefetch(row + 2 * w + x);
        if (y >= 2) __builtin_prefetch(row - 2 * w + x);
        // Queued twice and taken since: nothing left to do.
        if (!match(row[x])) continue;
        i64 left = x, right = x;
        while (left > 0 && seen.open(start + left - 1) && match(row[left - 1])) left--;
        right = run_end(row, start, match, seen, right + 1, w) - 1;
        seen.take(start + left, right - left + 1);
        include_span(s, y, left, right);
        s->take_span(s, y, left, right);
        bool ok = (y == 0 || queue_runs(s, stack, match, seen, y - 1, left, right)) &&
                  (y + 1 == s->height || queue_runs(s, stack, match, seen, y + 1, left, right));
        if (!ok) {
            s->failed = true;
            return;
        }
    }
}

template <typename Match>
static i32 run_with(RegionSearch *s, Match match, i64 seed_x, i64 seed_y, bool contiguous) {
    if (!contiguous) {
        global_search(s, match);
        return REGION_OK;
    }
    i64 n = s->width * s->height;
    bool visited = !s->taken_stop_matching;
    // Each pixel is queued once with a visited buffer, twice at most without.
    i64 limit = visited ? n : 2 * n;
    SpanStack stack = {nullptr, 0, min_i64((i64)next_power_of_two((u64)(n / 10)), limit), limit};
    stack.items = (u32 *)mem_alloc((u64)stack.capacity * sizeof(u32));
    if (visited) s->visited = (u8 *)mem_alloc_zeroed((u64)n);
    i32 result = REGION_NO_MEMORY;
    if (stack.items && (s->visited || !visited)) {
        if (visited) contiguous_search(s, &stack, match, Visited{s->visited}, seed_x, seed_y);
        else contiguous_search(s, &stack, match, Unvisited{}, seed_x, seed_y);
        result = s->failed ? REGION_NO_MEMORY : REGION_OK;
    }
    mem_free(stack.items);
    mem_free(s->visited);
    s->visited = nullptr;
    return result;
}

i32 region_search_run(RegionSearch *s, i64 seed_x, i64 seed_y, bool contiguous) {
    if (seed_x < 0 || seed_y < 0 || seed_x >= s->width || seed_y >= s->height) return REGION_OUTSIDE;
    if (!image_size_allowed(s->width, s->height)) return REGION_NO_MEMORY;
    bool transparent = (s->seed >> 24) == 0;
    if (s->tolerance != 0)
        return run_with(s, MatchTolerance{s->seed, s->in_range, transparent}, seed_x, seed_y, contiguous);
    if (transparent) return run_with(s, MatchTransparent{s->seed}, seed_x, seed_y, contiguous);
    return run_with(s, MatchExact{s->seed}, seed_x, seed_y, contiguous);
}

void fill_take_span(RegionSearch *s, i64 y, i64 x0, i64 x1) {
    // Locals: a pixel store could otherwise change the search record.
    u32 *row = s->target_pixels + y * s->width;
    const u32 pixel = s->fill_pixel;
    if (s->canvas) canvas_will_change(s->canvas, Rect{x0, y, x1 - x0 + 1, 1});
    if (s->store) {
        // Narrow passages take one pixel at a time.
        if (x0 == x1) row[x0] = pixel;
        else store_span(row + x0, x1 - x0 + 1, pixel);
        return;
    }
    for (i64 x = x0; x <= x1; x++) row[x] = paint_blend(row[x], pixel);
}

void fill_search_prepare(RegionSearch *s, u32 *target, u32 pixel, bool replace_alpha) {
    s->take_span = fill_take_span;
    s->target_pixels = target;
    s->fill_pixel = pixel;
    s->store = replace_alpha || (pixel >> 24) == 255;
    s->taken_stop_matching = s->store && !colour_matches(s, pixel);
}

u32 fill_at(PaintTarget *target, i64 x, i64 y, u32 pixel) {
    CanvasState *canvas = target->canvas;
    const Image *image = &canvas->image;
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    RegionSearch s;
    u32 *pixels = canvas_pixels(canvas);
    region_search_begin(&s, pixels, image->width, image->height, x, y, target->tools->fill_tolerance);
    fill_search_prepare(&s, pixels, pixel, (target->tools->strokes.replace_alpha & 1) != 0);
    s.canvas = canvas;
    i32 result = region_search_run(&s, x, y, (target->tools->fill_contiguous & 1) != 0);
    if (result == REGION_NO_MEMORY) {
        LOG_FAULT("Out of memory for the region search of a fill\n");
        // Nothing was taken yet: the canvas is as it was.
        if (!s.failed) return PAINT_REFUSED;
    }
    commit_pending_changes(canvas);
    // A translucent fill shows over the checkerboard at once.
    canvas_note_alpha(canvas, Rect{s.min_x, s.min_y, s.max_x - s.min_x + 1, s.max_y - s.min_y + 1});
    repaint_canvas_node(target);
    return mark_canvas_modified(target);
}

u32 fill_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    if (event->type == EVENT_POINTER_MOVED) {
        show_pointer_square(target, context);
        return 0;
    }
    if (event->type != EVENT_BUTTON || event->button.state != KEY_PRESSED) return 0;
    const WorkingColours *colours = target->colours;
    const ViewState *view = target->view;
    if (event->button.button == BUTTON_LEFT)
        return fill_at(target, view->pointer_canvas_x, view->pointer_canvas_y, color_to_pixel(colours->colour1));
    if (event->button.button == BUTTON_RIGHT)
        return fill_at(target, view->pointer_canvas_x, view->pointer_canvas_y, color_to_pixel(colours->colour2));
    return 0;
}
