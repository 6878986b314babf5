// The two working colours, which of them the colour widgets edit, and the
// swatch grid with its default palette.
#pragma once
#include "foundation/types.h"
#include "ui/colour.h"

enum : u8 { ACTIVE_COLOUR_1 = 0, ACTIVE_COLOUR_2 = 1 };

struct WorkingColours {
    Colour colour1;  // painted with the left button
    Colour colour2;  // painted with the right button
    u8 active;       // ACTIVE_COLOUR_1 or ACTIVE_COLOUR_2
};

constexpr WorkingColours working_colours_initial(void) {
    return WorkingColours{Colour{0, 0, 0, 1}, Colour{1, 1, 1, 1}, ACTIVE_COLOUR_1};
}

extern const WorkingColours &g_colours;  // a field of the paint document

static inline Colour active_colour(const WorkingColours *colours) {
    return colours->active == ACTIVE_COLOUR_2 ? colours->colour2 : colours->colour1;
}

// columns x rows Colours in row-major order, drawn in cells of cell_w x cell_h.
struct SwatchGrid {
    i32 columns, rows;
    i32 cell_w, cell_h;
    Colour *cells;  // null until allocated
    i32 hovered_column, hovered_row;
};

enum : i32 { SWATCH_DEFAULT_COLUMNS = 10, SWATCH_DEFAULT_ROWS = 4, SWATCH_DEFAULT_CELL = 18 };
// Grids beyond this on a side are refused, which keeps every size product small.
enum : i32 { SWATCH_MAX_SIDE = 4096 };

constexpr SwatchGrid swatch_grid_initial(void) {
    return SwatchGrid{SWATCH_DEFAULT_COLUMNS, SWATCH_DEFAULT_ROWS, SWATCH_DEFAULT_CELL, SWATCH_DEFAULT_CELL,
                      nullptr, 0, 0};
}

extern const SwatchGrid &g_swatches;  // a field of the paint document

// Replaces the cells by a zero-filled (transparent) grid of columns x rows.
// False, with the grid unchanged, when a side is outside 1..SWATCH_MAX_SIDE or
// the memory is not there.
bool swatches_allocate(SwatchGrid *grid, i32 columns, i32 rows);
void swatches_free(SwatchGrid *grid);

// The built-in palette: four rows of nine colours, each placed from the left
// of its grid row; cells past the palette keep their colour.
void fill_default_palette(SwatchGrid *grid);

// Null outside the grid or before it is allocated.
Colour *swatch_at(const SwatchGrid *grid, i32 column, i32 row);
// Stores the colour in the cell; nothing outside the grid.
void swatch_store(SwatchGrid *grid, i32 column, i32 row, Colour colour);
