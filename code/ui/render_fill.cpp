// Solid fills: rectangles, outlines, bevel bands and the transparency checker.
#include "ui/render.h"

#include <cassert>

void fill_rect_unclipped(Surface *surface, Rect r, u32 colour) {
    if (r.w <= 0 || r.h <= 0 || (colour >> 24) == 0) return;
    assert(r.x >= 0 && r.y >= 0 && r.x + r.w <= surface->width && r.y + r.h <= surface->height);
    u32 *row = surface->pixels + (r.y * surface->width + r.x);
    for (i64 j = 0; j < r.h; j++, row += surface->width) paint_span(row, r.w, colour);
}

void fill_rect(Surface *surface, Rect clip, Rect r, u32 colour) {
    fill_rect_unclipped(surface, clip_to_surface(surface, clip, r), colour);
}

void draw_outline(Surface *surface, Rect clip, Rect r, u32 colour) {
    if (!rect_in_range(r)) return;
    if (r.w < 3 || r.h < 3) {
        fill_rect(surface, clip, r, colour);
        return;
    }
    fill_rect(surface, clip, Rect{r.x, r.y, r.w, 1}, colour);
    fill_rect(surface, clip, Rect{r.x, r.y + r.h - 1, r.w, 1}, colour);
    fill_rect(surface, clip, Rect{r.x, r.y + 1, 1, r.h - 2}, colour);
    fill_rect(surface, clip, Rect{r.x + r.w - 1, r.y + 1, 1, r.h - 2}, colour);
}

// Four bands that never overlap, so translucent colours are blended once per pixel.
static void fill_bands(Surface *surface, Rect clip, const Rect bands[4], u32 colour) {
    for (int i = 0; i < 4; i++) fill_rect(surface, clip, bands[i], colour);
}

void draw_border(Surface *surface, Rect clip, Rect r, i64 thickness, u32 colour) {
    i64 t = thickness;
    if (!rect_in_range(r)) return;
    if (t == -1) {
        const Rect ring[4] = {{r.x - 1, r.y - 1, r.w + 2, 1},
                              {r.x - 1, r.y + r.h, r.w + 2, 1},
                              {r.x - 1, r.y, 1, r.h},
                              {r.x + r.w, r.y, 1, r.h}};
        fill_bands(surface, clip, ring, colour);
        return;
    }
    if (t <= 0) return;  // 0 draws nothing; other negative values have no meaning
    i64 shorter = r.w < r.h ? r.w : r.h;
    if (t >= shorter / 2 + shorter % 2) {  // 2t >= min(w, h) without overflowing 2t
        fill_rect(surface, clip, r, colour);
        return;
    }
    const Rect bands[4] = {{r.x, r.y, r.w, t},
                           {r.x, r.y + r.h - t, r.w, t},
                           {r.x, r.y + t, t, r.h - 2 * t},
                           {r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
    fill_bands(surface, clip, bands, colour);
}

enum : u32 { CHECKER_DARK = 0xFFDDDDDD, CHECKER_LIGHT = 0xFFEEEEEE };

void fill_checker(Surface *surface, Rect clip, Rect r, i64 cell_size) {
    Rect area = clip_to_surface(surface, clip, r);
    if (area.w <= 0) return;
    // A cell of no size would divide by zero; a cell larger than any surface
    // looks the same as the cap and keeps j + n from overflowing.
    i64 n = cell_size < 1 ? 1 : cell_size > (i64(1) << 40) ? (i64(1) << 40) : cell_size;
    u32 *row = surface->pixels + (area.y * surface->width + area.x);
    for (i64 i = 0; i < area.h; i++, row += surface->width) {
        i64 cell = (i / n) & 1;
        for (i64 j = 0; j < area.w; j += n, cell ^= 1) {
            i64 run = area.w - j < n ? area.w - j : n;
            store_span(row + j, run, cell ? CHECKER_DARK : CHECKER_LIGHT);
        }
    }
}
