// What the swatch grid does: hover, taking a swatch into a working colour or
// storing one into it, the column buttons and the reset to the palette.
#include <cstring>

#include "colour_ops.h"
#include "swatch_ops.h"

// Lets the pointer pick and store colours in a grid kept row by row in one array, and changes the
// grid's column count or contents. swatch_event moves the hover first and lets a press act
// afterwards, so the press works on the cell under its own position. The event, column and reset
// functions return effect flags for the caller to carry out, or 0 when there was nothing to do.
static i32 clamp_i32(i64 v, i32 high) { return v < 0 ? 0 : v > high ? high : (i32)v; }

bool update_hovered_swatch(SwatchGrid *grid, const UiNode *node, i64 pointer_x, i64 pointer_y) {
    // Guards the divisions below, and keeps the clamp from getting an upper limit of -1.
    if (grid->cell_w <= 0 || grid->cell_h <= 0 || grid->columns <= 0 || grid->rows <= 0) return false;
    i64 column = (pointer_x - node->x - node->padding[SIDE_LEFT]) / grid->cell_w;
    i64 row = (pointer_y - node->y - node->padding[SIDE_TOP]) / grid->cell_h;
    i32 c = clamp_i32(column, grid->columns - 1), r = clamp_i32(row, grid->rows - 1);
    if (c == grid->hovered_column && r == grid->hovered_row) return false;
    grid->hovered_column = c;
    grid->hovered_row = r;
    return true;
}

static bool same_colour(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// CTRL stores the working colour into the swatch; otherwise the colour takes the swatch.
static u32 press_swatch(SwatchGrid *grid, Colour *working, bool ctrl) {
    Colour *cell = swatch_at(grid, grid->hovered_column, grid->hovered_row);
    if (!cell) return 0;
    if (ctrl) {
        *cell = *working;
        return PAINT_SHOW_SWATCHES;
    }
    // Taking a colour that is already in place asks for no save and no redraw.
    if (same_colour(*working, *cell)) return 0;
    *working = *cell;
    return PAINT_SAVE_STATE | PAINT_SHOW_COLOURS;
}

u32 swatch_event(SwatchGrid *grid, WorkingColours *colours, const UiNode *node, i64 pointer_x, i64 pointer_y,
                 bool ctrl, const InputEvent *event) {
    u32 effects = 0;
    if (event->type == EVENT_POINTER_MOVED || event->type == EVENT_BUTTON)
        if (update_hovered_swatch(grid, node, pointer_x, pointer_y)) effects = PAINT_SHOW_SWATCHES;
    if (event->type == EVENT_BUTTON && event->button.state == KEY_PRESSED) {
        if (event->button.button == BUTTON_LEFT) effects |= press_swatch(grid, &colours->colour1, ctrl);
        if (event->button.button == BUTTON_RIGHT) effects |= press_swatch(grid, &colours->colour2, ctrl);
    }
    return effects;
}

u32 set_swatch_columns(SwatchGrid *grid, i32 n) {
    i32 old = grid->columns, rows = grid->rows;
    if (n <= 0 || n == old || n > SWATCH_MAX_SIDE || !grid->cells || rows <= 0) return 0;
    if (n > old) {
        Colour *cells = (Colour *)mem_realloc(grid->cells, (u64)n * (u64)rows * sizeof(Colour));
        // The column count is still the old one here, so a refusal leaves the layout as it was.
        if (!cells) return PAINT_REFUSED;
        grid->cells = cells;
        // From the last row up, so no row is overwritten before it moved.
        for (i64 r = rows - 1; r >= 0; r--) {
            // Growing two rows from 3 to 5 columns moves row 1 from cell 3 to cell 5, then clears
            // cells 8 and 9, the new end of that row.
            memmove(cells + r * n, cells + r * old, (size_t)old * sizeof(Colour));
            memset((void *)(cells + r * n + old), 0, (size_t)(n - old) * sizeof(Colour));
        }
    } else {
        // Shrinking moves rows towards the front, so it runs from the first row down. Row 0 is
        // already in place, and the block keeps its size.
        for (i64 r = 1; r < rows; r++)
            memmove(grid->cells + r * n, grid->cells + r * old, (size_t)n * sizeof(Colour));
    }
    grid->columns = n;
    // The hovered column may have been cut off, so it is drawn back to the last one left.
    grid->hovered_column = grid->hovered_column < n ? grid->hovered_column : n - 1;
    return PAINT_LAYOUT | PAINT_REPAINT_WINDOW;
}

u32 reset_swatches(SwatchGrid *grid) {
    if (!grid->cells) return 0;
    memset((void *)grid->cells, 0, (size_t)grid->columns * (size_t)grid->rows * sizeof(Colour));
    fill_default_palette(grid);
    return PAINT_SHOW_SWATCHES;
}
