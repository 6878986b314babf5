// What the view draws over the picture: the selection (tint or floating
// picture, and its outline) and the tool's pointer preview. Outlines use
// contrast pixels so they stay visible over any picture.
#include <cmath>
#include <cstring>

#include "paint/canvas_view_parts.h"
#include "paint/tool_state.h"
#include "paint/transform.h"

namespace {

i64 floor_div(i64 a, i64 b) { return a / b - (a % b != 0 && a < 0); }
i64 ceil_div(i64 a, i64 b) { return -floor_div(-a, b); }
i64 min64(i64 a, i64 b) { return a < b ? a : b; }
i64 max64(i64 a, i64 b) { return a > b ? a : b; }

// The view's float products are held in range before the cast, which is
// undefined beyond it; no window coordinate comes near.
i64 truncate_f32(f32 v) {
    const f32 limit = 4.0e18f;
    if (v != v) return 0;
    return v > limit ? i64(limit) : v < -limit ? -i64(limit) : i64(v);
}

void contrast_at(Surface *surface, Rect area, i64 x, i64 y) {
    if (x < area.x || y < area.y || x >= area.x + area.w || y >= area.y + area.h) return;
    u32 *p = surface->pixels + (y * surface->width + x);
    *p = contrast_pixel(*p);
}

void contrast_span(Surface *surface, Rect clip, Rect r) {
    Rect a = clip_to_surface(surface, clip, r);
    for (i64 y = a.y; y < a.y + a.h; y++) {
        u32 *p = surface->pixels + (y * surface->width + a.x);
        for (i64 i = 0; i < a.w; i++) p[i] = contrast_pixel(p[i]);
    }
}

// ---------------------------------------------------------------- selection tint

// The canvas columns or rows behind window offset o: one pixel above zoom 1,
// a divisor-wide block below it.
struct Span64 {
    i64 lo, hi;
};

Span64 canvas_span_at(const ViewState *view, i64 o) {
    if (view->zoom > 1) return Span64{o / view->multiplier, o / view->multiplier + 1};
    if (view->zoom < 1) return Span64{o * view->divisor, (o + 1) * view->divisor};
    return Span64{o, o + 1};
}

// Only mask bytes inside both the selection rectangle and the canvas count.
bool any_selected(const CanvasScene *s, Span64 cols, Span64 rows) {
    const Rect r = s->selection;
    cols = Span64{max64(max64(cols.lo, r.x), 0), min64(min64(cols.hi, r.x + r.w), s->canvas->width)};
    rows = Span64{max64(max64(rows.lo, r.y), 0), min64(min64(rows.hi, r.y + r.h), s->canvas->height)};
    for (i64 y = rows.lo; y < rows.hi; y++) {
        const u8 *m = s->mask + y * s->canvas->width;
        for (i64 x = cols.lo; x < cols.hi; x++)
            if (m[x]) return true;
    }
    return false;
}

// Runs of selected window pixels, one row at a time. The tint is limited to
// the selection rectangle: mask bytes outside it are stale (emptying the
// rectangle leaves the mask alone) and belong to no selection.
void tint_selected(Surface *surface, Rect picture, const CanvasScene *s, u32 tint) {
    const ViewState *view = s->view;
    Rect a = clip_to_surface(surface, picture, canvas_rect_to_window(view, s->selection));
    for (i64 y = a.y; y < a.y + a.h; y++) {
        u32 *row = surface->pixels + y * surface->width;
        Span64 rows = canvas_span_at(view, y - view->origin_y), previous{-1, -1};
        bool selected = false;
        i64 run = 0;
        for (i64 x = a.x; x < a.x + a.w; x++) {
            Span64 cols = canvas_span_at(view, x - view->origin_x);
            if (cols.lo != previous.lo) selected = any_selected(s, cols, rows);
            previous = cols;
            if (selected) {
                run++;
                continue;
            }
            blend_span(row + x - run, run, tint);
            run = 0;
        }
        blend_span(row + a.x + a.w - run, run, tint);
    }
}

// ---------------------------------------------------------------- marching ants

// Dashes of ANTS_DASH window pixels, alternately dark and light, so the
// outline shows over any picture; the phase moves them along.
enum : i64 { ANTS_DASH = 4, ANTS_TILE = 256 };
const u32 ANTS_DARK = 0xFF000000u, ANTS_LIGHT = 0xFFFFFFFFu;

u32 ant_colour(i64 x, i64 y, u32 phase) {
    return ((x + y + i64(phase % (2 * ANTS_DASH))) / ANTS_DASH) & 1 ? ANTS_LIGHT : ANTS_DARK;
}

// Whether window pixels x0 .. x0 + n - 1 of window row y show selected canvas
// pixels; everything off the selection rectangle or the canvas is not.
void selected_row(const CanvasScene *s, i64 x0, i64 n, i64 y, u8 *out) {
    const ViewState *view = s->view;
    const Rect w = canvas_rect_to_window(view, s->selection);
    if (y < w.y || y >= w.y + w.h) {
        memset(out, 0, size_t(n));
        return;
    }
    const Span64 rows = canvas_span_at(view, y - view->origin_y);
    Span64 previous{-1, -1};
    u8 selected = 0;
    for (i64 i = 0; i < n; i++) {
        const i64 x = x0 + i;
        if (x < w.x || x >= w.x + w.w) {
            out[i] = 0;
            previous = Span64{-1, -1};
            continue;
        }
        const Span64 cols = canvas_span_at(view, x - view->origin_x);
        if (cols.lo != previous.lo) selected = any_selected(s, cols, rows) ? 1 : 0;
        previous = cols;
        out[i] = selected;
    }
}

// The mask's boundary: every selected window pixel beside an unselected one,
// a tile of columns at a time with the rows above and below at hand.
void draw_ants_tile(Surface *surface, Rect t, const CanvasScene *s) {
    u8 rows[3][ANTS_TILE + 2];
    u8 *above = rows[0], *here = rows[1], *below = rows[2];
    selected_row(s, t.x - 1, t.w + 2, t.y - 1, above);
    selected_row(s, t.x - 1, t.w + 2, t.y, here);
    for (i64 y = t.y; y < t.y + t.h; y++) {
        selected_row(s, t.x - 1, t.w + 2, y + 1, below);
        u32 *row = surface->pixels + y * surface->width;
        for (i64 i = 1; i <= t.w; i++) {
            if (!here[i] || (here[i - 1] && here[i + 1] && above[i] && below[i])) continue;
            const i64 x = t.x + i - 1;
            row[x] = ant_colour(x, y, s->overlay->ants_phase);
        }
        u8 *spare = above;
        above = here, here = below, below = spare;
    }
}

void draw_marching_ants(Surface *surface, Rect picture, const CanvasScene *s) {
    const Rect a = clip_to_surface(surface, picture, canvas_rect_to_window(s->view, s->selection));
    for (i64 x = a.x; x < a.x + a.w; x += ANTS_TILE)
        draw_ants_tile(surface, Rect{x, a.y, min64(ANTS_TILE, a.x + a.w - x), a.h}, s);
}

// The corner comes from the view being drawn, as the selection's screen
// rectangle is placed, so a view moved by layout since the selection last
// changed cannot leave the picture behind.
void blend_picture_at(Surface *surface, Rect area, const Image *f, i64 canvas_x, i64 canvas_y, const ViewState *view) {
    const i64 x = truncate_f32(f32(canvas_x) * view->zoom + f32(view->origin_x));
    const i64 y = truncate_f32(f32(canvas_y) * view->zoom + f32(view->origin_y));
    PictureMapping map{(const u32 *)f->pixels, f->width, f->height, x, y,
                       view->zoom > 1 ? view->multiplier : 1, view->zoom < 1 ? view->divisor : 1};
    draw_picture(surface, area, &map, PICTURE_BLEND, 1);
}

void draw_floating(Surface *surface, Rect area, const CanvasScene *s) {
    blend_picture_at(surface, area, s->overlay->floating, s->selection.x, s->selection.y, s->view);
}

// ---------------------------------------------------------------- tool preview

enum PreviewKind : u8 { PREVIEW_NONE, PREVIEW_SQUARE, PREVIEW_CIRCLE, PREVIEW_SELECT_RECT };

const PreviewKind preview_of_tool[TOOL_COUNT + 1] = {
    PREVIEW_NONE,         // no tool
    PREVIEW_SQUARE,       // TOOL_BRUSH
    PREVIEW_CIRCLE,       // TOOL_AIR_BRUSH
    PREVIEW_SQUARE,       // TOOL_ERASER
    PREVIEW_SQUARE,       // TOOL_FILL
    PREVIEW_NONE,         // TOOL_GRADIENT
    PREVIEW_NONE,         // TOOL_TEXT
    PREVIEW_NONE,         // TOOL_ZOOM
    PREVIEW_NONE,         // TOOL_PAN
    PREVIEW_SELECT_RECT,  // TOOL_SELECT_RECT
    PREVIEW_NONE,         // TOOL_SELECT_OUTLINE
    PREVIEW_SQUARE,       // TOOL_SELECT_FILL
    PREVIEW_SQUARE,       // TOOL_COLOR_PICKER
    PREVIEW_NONE,         // TOOL_SHAPE
};

// The eight points mirrored around (cx, cy), each distinct point turned once:
// turning a pixel twice would undo its contrast.
void plot_eight(Surface *surface, Rect area, i64 cx, i64 cy, i64 x, i64 y) {
    const i64 points[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
    for (int i = 0; i < 8; i++) {
        bool seen = false;
        for (int k = 0; k < i; k++)
            seen = seen || (points[k][0] == points[i][0] && points[k][1] == points[i][1]);
        if (!seen) contrast_at(surface, area, cx + points[i][0], cy + points[i][1]);
    }
}

bool same_octant_pair(i64 x, i64 y, const i64 earlier[2]) {
    i64 ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    return (ax == earlier[0] && ay == earlier[1]) || (ax == earlier[1] && ay == earlier[0]);
}

// Midpoint circle. The last step can cross the diagonal onto a point whose
// mirror set was drawn one or two steps before; that set is not turned again.
void draw_circle(Surface *surface, Rect area, i64 cx, i64 cy, i64 rad) {
    i64 x = 0, y = rad, e = 3 - 2 * rad;
    i64 history[2][2] = {{-1, -1}, {-1, -1}};
    plot_eight(surface, area, cx, cy, x, y);
    history[1][0] = x;
    history[1][1] = y < 0 ? -y : y;
    while (y >= x) {
        x += 1;
        if (e >= 1) {
            e += 4 * x - 4 * y + 14;
            y -= 1;
        } else {
            e += 4 * x + 6;
        }
        if (!same_octant_pair(x, y, history[0]) && !same_octant_pair(x, y, history[1]))
            plot_eight(surface, area, cx, cy, x, y);
        history[0][0] = history[1][0];
        history[0][1] = history[1][1];
        history[1][0] = x;
        history[1][1] = y < 0 ? -y : y;
    }
}

Rect draw_round_preview(Surface *surface, Rect area, const CanvasScene *s) {
    const Rect r = s->overlay->tool_preview;
    const Rect corner = canvas_rect_to_window(s->view, r);
    const i64 d = truncate_f32(s->view->zoom * f32(r.w)), e = truncate_f32(s->view->zoom * f32(r.h));
    draw_circle(surface, area, corner.x + d / 2, corner.y + e / 2, d / 2);
    return clip_to_surface(surface, area, Rect{corner.x, corner.y, d + 1, e + 1});
}

// ---------------------------------------------------------------- freehand outline

struct Point64 {
    i64 x, y;
};

// A canvas point's window pixel: the middle of its block above zoom 1, the
// block holding it below.
Point64 outline_point(const ViewState *view, OutlinePoint p) {
    const Rect r = canvas_rect_to_window(view, Rect{p.x, p.y, 1, 1});
    return Point64{r.x + r.w / 2, r.y + r.h / 2};
}

// n * num / den to the nearest integer. In doubles because points held far
// off the canvas, times the zoom, overflow a 64-bit product.
i64 nearest_step(i64 n, i64 num, i64 den) {
    return den == 0 ? 0 : i64(floor(f64(n) * f64(num) / f64(den) + 0.5));
}

// One tile's marks: bit c of row r stands for window pixel (t.x + c, t.y + r).
enum : i64 { OUTLINE_TILE = 64 };

void mark(u64 *marks, Rect t, i64 x, i64 y) {
    if (x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h) marks[y - t.y] |= u64(1) << (x - t.x);
}

// The pixels of segment a-b inside tile t: one per column along a mostly
// horizontal segment, one per row along a mostly vertical one, each nearest
// the exact line. Only the tile's own columns or rows are visited, and every
// tile finds the same pixels, so a long segment costs what it shows.
void mark_segment(u64 *marks, Rect t, Point64 a, Point64 b) {
    if (max64(a.x, b.x) < t.x || min64(a.x, b.x) >= t.x + t.w) return;
    if (max64(a.y, b.y) < t.y || min64(a.y, b.y) >= t.y + t.h) return;
    const i64 dx = b.x - a.x, dy = b.y - a.y;
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
        const i64 hi = min64(max64(a.x, b.x), t.x + t.w - 1);
        for (i64 x = max64(min64(a.x, b.x), t.x); x <= hi; x++)
            mark(marks, t, x, a.y + nearest_step(x - a.x, dy, dx));
        return;
    }
    const i64 hi = min64(max64(a.y, b.y), t.y + t.h - 1);
    for (i64 y = max64(min64(a.y, b.y), t.y); y <= hi; y++)
        mark(marks, t, a.x + nearest_step(y - a.y, dx, dy), y);
}

// Crossings and doubling back meet the same pixels again; gathering the
// tile's marks first turns each of them once.
void draw_outline_tile(Surface *surface, Rect t, const CanvasScene *s) {
    u64 marks[OUTLINE_TILE] = {};
    Point64 a = outline_point(s->view, s->outline[0]);
    mark_segment(marks, t, a, a);  // a press without a move still shows
    for (i64 i = 1; i < s->outline_length; i++) {
        const Point64 b = outline_point(s->view, s->outline[i]);
        mark_segment(marks, t, a, b);
        a = b;
    }
    for (i64 r = 0; r < t.h; r++) {
        if (!marks[r]) continue;
        u32 *row = surface->pixels + (t.y + r) * surface->width + t.x;
        for (i64 c = 0; c < t.w; c++)
            if ((marks[r] >> c) & 1) row[c] = contrast_pixel(row[c]);
    }
}

Rect outline_box(const CanvasScene *s) {
    Point64 lo = outline_point(s->view, s->outline[0]), hi = lo;
    for (i64 i = 1; i < s->outline_length; i++) {
        const Point64 p = outline_point(s->view, s->outline[i]);
        lo = Point64{min64(lo.x, p.x), min64(lo.y, p.y)};
        hi = Point64{max64(hi.x, p.x), max64(hi.y, p.y)};
    }
    return Rect{lo.x, lo.y, hi.x - lo.x + 1, hi.y - lo.y + 1};
}

// ---------------------------------------------------------------- transform handles

i64 round_f64(f64 v) { return truncate_f32(f32(std::floor(v + 0.5))); }

// A line of contrast pixels from a up to, not including, b: frames drawn as
// joined lines turn each corner once.
void contrast_line(Surface *surface, Rect area, Point64 a, Point64 b) {
    const i64 dx = b.x - a.x, dy = b.y - a.y;
    const i64 n = max64(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    for (i64 i = 0; i < n; i++)
        contrast_at(surface, area, a.x + nearest_step(i, dx, n), a.y + nearest_step(i, dy, n));
}

enum : i64 { ROTATE_HANDLE_RADIUS = 4 };

// The turned frame (along pixel edges it is the selection outline already), a
// square on each corner and edge, and a ring above the top edge joined to it.
void draw_transform_handles(Surface *surface, Rect area, const CanvasScene *s) {
    f64 points[TRANSFORM_HANDLES][2];
    transform_handle_points(s->overlay->frame, s->view, points);
    Point64 p[TRANSFORM_HANDLES];
    for (int i = 0; i < TRANSFORM_HANDLES; i++) p[i] = Point64{round_f64(points[i][0]), round_f64(points[i][1])};
    if (!shape_square_to_pixels(s->overlay->frame)) {
        f64 corners[4][2];
        transform_frame_corners(s->overlay->frame, s->view, corners);
        Point64 c[4];
        for (int i = 0; i < 4; i++) c[i] = Point64{round_f64(corners[i][0]), round_f64(corners[i][1])};
        for (int i = 0; i < 4; i++) contrast_line(surface, area, c[i], c[(i + 1) % 4]);
    }
    // The stem stops at the top square's edge.
    const i64 half = TRANSFORM_HANDLE_SIDE / 2;
    const f64 sx = points[1][0] - points[TRANSFORM_ROTATE][0], sy = points[1][1] - points[TRANSFORM_ROTATE][1];
    const f64 stem = std::sqrt(sx * sx + sy * sy), keep = stem > 0 ? (stem - f64(half + 1)) / stem : 0;
    const Point64 stem_end{round_f64(points[TRANSFORM_ROTATE][0] + sx * keep),
                           round_f64(points[TRANSFORM_ROTATE][1] + sy * keep)};
    contrast_line(surface, area, p[TRANSFORM_ROTATE], stem_end);
    for (int i = 0; i < TRANSFORM_ROTATE; i++) {
        const Rect box{p[i].x - half, p[i].y - half, TRANSFORM_HANDLE_SIDE, TRANSFORM_HANDLE_SIDE};
        const Rect inside = clip_to_surface(surface, area, Rect{box.x + 1, box.y + 1, box.w - 2, box.h - 2});
        for (i64 y = inside.y; y < inside.y + inside.h; y++)
            blend_span(surface->pixels + y * surface->width + inside.x, inside.w, HANDLE_FILL);
        draw_contrast_outline(surface, area, box);
    }
    draw_circle(surface, area, p[TRANSFORM_ROTATE].x, p[TRANSFORM_ROTATE].y, ROTATE_HANDLE_RADIUS);
}

}  // namespace

u32 contrast_pixel(u32 pixel) {
    u32 r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g + b / 4 + r / 16 <= 150 ? 0xFFFFFFFFu : 0xFF000000u;
}

void draw_contrast_outline(Surface *surface, Rect clip, Rect r) {
    if (r.w <= 0 || r.h <= 0 || !rect_in_range(r)) return;
    contrast_span(surface, clip, Rect{r.x, r.y, r.w, 1});
    if (r.h > 1) contrast_span(surface, clip, Rect{r.x, r.y + r.h - 1, r.w, 1});
    if (r.h <= 2) return;
    contrast_span(surface, clip, Rect{r.x, r.y + 1, 1, r.h - 2});
    if (r.w > 1) contrast_span(surface, clip, Rect{r.x + r.w - 1, r.y + 1, 1, r.h - 2});
}

Rect canvas_rect_to_window(const ViewState *view, Rect r) {
    const i64 ox = view->origin_x, oy = view->origin_y;
    if (view->zoom > 1) {
        const i64 m = view->multiplier;
        return Rect{ox + r.x * m, oy + r.y * m, r.w * m, r.h * m};
    }
    if (view->zoom < 1) {
        const i64 d = view->divisor;
        return Rect{ox + floor_div(r.x, d), oy + floor_div(r.y, d), ceil_div(r.w, d), ceil_div(r.h, d)};
    }
    return Rect{ox + r.x, oy + r.y, r.w, r.h};
}

void draw_selection(Surface *surface, Rect area, Rect picture, const CanvasScene *s) {
    if (s->selection.w == 0 || s->selection.h == 0) return;
    if (!(s->overlay->floating && s->overlay->floating->pixels) && s->mask && s->canvas && s->canvas->pixels) {
        if (s->selection_tint >> 24) tint_selected(surface, picture, s, s->selection_tint);
        draw_marching_ants(surface, picture, s);
        return;
    }
    // A floating picture is whole within its rectangle; its edge is the
    // outline, or the turned frame the handles draw.
    if (s->overlay->floating && s->overlay->floating->pixels) draw_floating(surface, area, s);
    const bool turned = s->overlay->frame && !shape_square_to_pixels(s->overlay->frame);
    if (!turned) draw_contrast_outline(surface, area, canvas_rect_to_window(s->view, s->selection));
    if (s->overlay->frame) draw_transform_handles(surface, area, s);
}

void march_selection_ants(CanvasOverlay *overlay) { overlay->ants_phase++; }

void draw_text_box(Surface *surface, Rect area, const CanvasScene *s) {
    const CanvasOverlay *o = s->overlay;
    if (o->text_box.w <= 0 || o->text_box.h <= 0) return;
    if (o->text && o->text->pixels) blend_picture_at(surface, area, o->text, o->text_rect.x, o->text_rect.y, s->view);
    const Rect box = canvas_rect_to_window(s->view, o->text_box);
    draw_contrast_outline(surface, area, Rect{box.x - 1, box.y - 1, box.w + 2, box.h + 2});
    const Rect caret = canvas_rect_to_window(s->view, o->text_caret);
    draw_contrast_outline(surface, area, Rect{caret.x, caret.y, max64(caret.w, 1), max64(caret.h, 1)});
}

void draw_freehand_outline(Surface *surface, Rect area, const CanvasScene *s) {
    if (!s->outline || s->outline_length <= 0) return;
    const Rect a = clip_to_surface(surface, area, outline_box(s));
    for (i64 y = a.y; y < a.y + a.h; y += OUTLINE_TILE)
        for (i64 x = a.x; x < a.x + a.w; x += OUTLINE_TILE)
            draw_outline_tile(
                surface, Rect{x, y, min64(OUTLINE_TILE, a.x + a.w - x), min64(OUTLINE_TILE, a.y + a.h - y)}, s);
}

Rect draw_tool_preview(Surface *surface, Rect area, const CanvasScene *s) {
    PreviewKind kind = s->tool <= TOOL_COUNT ? preview_of_tool[s->tool] : PREVIEW_NONE;
    // A round tip shows its own outline, at its size whatever the zoom.
    if (s->tool == TOOL_BRUSH && s->brush_shape != BRUSH_SHAPE_SQUARE) kind = PREVIEW_CIRCLE;
    const CanvasOverlay *o = s->overlay;
    if (kind == PREVIEW_CIRCLE) return draw_round_preview(surface, area, s);
    if (kind == PREVIEW_SELECT_RECT) {
        const bool dragging = o->drag_rect.w != 0 && o->drag_rect.h != 0;
        draw_contrast_outline(surface, area, canvas_rect_to_window(s->view, dragging ? o->drag_rect : o->tool_preview));
        return Rect{0, 0, 0, 0};
    }
    if (kind != PREVIEW_SQUARE) return Rect{0, 0, 0, 0};
    const Rect r = canvas_rect_to_window(s->view, o->tool_preview);
    draw_contrast_outline(surface, area, r);
    return clip_to_surface(surface, area, r);
}
