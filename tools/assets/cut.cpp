// The program's glyph-cutting rule, repeated here so the previews show text exactly as
// the interface will: trim each cell to its visible pixels, right and left columns
// first, then bottom and top rows of what is left; the empty rows dropped at the top
// become the top offset.
#include "assets.h"

namespace {

bool visible(const Sheet &s, i64 x, i64 y) { return (s.pixels[size_t(y * s.width + x)] >> 24) != 0; }

bool column_empty(const Sheet &s, i64 x, i64 y0, i64 y1) {
    for (i64 y = y0; y < y1; y++)
        if (visible(s, x, y)) return false;
    return true;
}

bool row_empty(const Sheet &s, i64 y, i64 x0, i64 x1) {
    for (i64 x = x0; x < x1; x++)
        if (visible(s, x, y)) return false;
    return true;
}

}  // namespace

void cut_glyphs(const Sheet &sheet, i32 space_width, Glyph glyphs[FONT_CELL_COUNT]) {
    i64 cw = sheet.width / FONT_GRID_COLUMNS, ch = sheet.height / FONT_GRID_ROWS;
    for (i64 k = 0; k < FONT_CELL_COUNT; k++) {
        i64 cx = (k % FONT_GRID_COLUMNS) * cw, cy = (k / FONT_GRID_COLUMNS) * ch;
        i64 x0 = cx, x1 = cx + cw, y0 = cy, y1 = cy + ch;
        while (x1 > x0 && column_empty(sheet, x1 - 1, y0, y1)) x1--;
        while (x0 < x1 && column_empty(sheet, x0, y0, y1)) x0++;
        while (y1 > y0 && row_empty(sheet, y1 - 1, x0, x1)) y1--;
        while (y0 < y1 && row_empty(sheet, y0, x0, x1)) y0++;
        Glyph g = {x0, y0, x1 - x0, y1 - y0, i32(y0 - cy)};
        if (g.w == 0 || g.h == 0) g = {cx, cy, 0, 0, 0};
        if (k == 32 && g.w == 0) g.w = space_width;
        glyphs[k] = g;
    }
}
