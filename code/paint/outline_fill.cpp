// The freehand selection's outline into the mask: the closed polygon by the
// even-odd rule, plus the pixels of the traced line itself, so an outline
// drawn along the edge of a shape selects that edge too.
#include <algorithm>

#include "selection.h"
#include "stroke.h"

struct MaskBox {
    u8 *mask;
    i64 width, height;
    u8 value;
    i64 min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;

    void set_run(i64 y, i64 x0, i64 x1) {
        if (y < 0 || y >= height) return;
        x0 = max_i64(x0, 0);
        x1 = min_i64(x1, width - 1);
        if (x0 > x1) return;
        for (i64 x = x0; x <= x1; x++) mask[y * width + x] = value;
        min_x = min_i64(min_x, x0), max_x = max_i64(max_x, x1);
        min_y = min_i64(min_y, y), max_y = max_i64(max_y, y);
    }
};

// Pixel (x, y) is the point (x, y): a row is inside where a horizontal line
// through y has crossed an odd number of edges. Each edge counts for the rows
// from its lower end up to, but not including, its upper end, so a vertex is
// never counted twice.
static void fill_interior(MaskBox *box, const OutlinePoint *p, i64 count, f64 *crossings) {
    i64 top = p[0].y, bottom = p[0].y;
    for (i64 i = 1; i < count; i++) top = min_i64(top, p[i].y), bottom = max_i64(bottom, p[i].y);
    top = max_i64(top, 0);
    bottom = min_i64(bottom, box->height - 1);
    for (i64 y = top; y <= bottom; y++) {
        i64 n = 0;
        for (i64 i = 0; i < count; i++) {
            const OutlinePoint &a = p[i], &b = p[(i + 1) % count];
            if (a.y == b.y) continue;
            i64 low = min_i64(a.y, b.y), high = max_i64(a.y, b.y);
            if (y < low || y >= high) continue;
            crossings[n++] = (f64)a.x + (f64)(y - a.y) * (f64)(b.x - a.x) / (f64)(b.y - a.y);
        }
        std::sort(crossings, crossings + n);
        for (i64 k = 0; k + 1 < n; k += 2) {
            f64 from = crossings[k], to = crossings[k + 1];
            i64 x0 = (i64)from, x1 = (i64)to;
            if ((f64)x0 < from) x0++;  // the first pixel at or after the left crossing
            if ((f64)x1 >= to) x1--;   // the last pixel before the right crossing
            box->set_run(y, x0, x1);
        }
    }
}

static void trace_line(MaskBox *box, const OutlinePoint *p, i64 count) {
    for (i64 i = 0; i < count; i++) {
        const OutlinePoint &a = p[i], &b = p[(i + 1) % count];
        LineWalk walk = line_begin(a.x, a.y, b.x, b.y);
        i64 x, y;
        while (line_next(&walk, &x, &y)) box->set_run(y, x, x);
    }
}

Rect fill_outline_polygon(u8 *mask, i64 width, i64 height, const OutlinePoint *points, i64 count, u8 value) {
    if (!mask || count <= 0) return Rect{0, 0, 0, 0};
    MaskBox box = {mask, width, height, value};
    if (count >= 3) {
        // A row crosses each edge at most once.
        f64 *crossings = (f64 *)mem_alloc((u64)count * sizeof(f64));
        if (!crossings) return Rect{0, 0, 0, 0};
        fill_interior(&box, points, count, crossings);
        mem_free(crossings);
    }
    trace_line(&box, points, count);
    if (box.min_x > box.max_x) return Rect{0, 0, 0, 0};
    return Rect{box.min_x, box.min_y, box.max_x - box.min_x + 1, box.max_y - box.min_y + 1};
}
