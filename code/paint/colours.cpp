// The working colours and the swatch grid. The palette is kept as packed
// pixels because that is how it is written down; cells hold Colours.
#include "paint/colours.h"

#include "foundation/memory.h"


// Allocates, fills, reads and writes the swatch grid. Filling and storing both reach a cell
// through swatch_at, whose test covers a grid without cells as well as bad coordinates, so
// swatches_allocate must have succeeded before a write has any effect.
enum { PALETTE_ROWS = 4, PALETTE_COLUMNS = 9 };

static const u32 default_palette[PALETTE_ROWS][PALETTE_COLUMNS] = {
    {0x000000, 0x222222, 0x444444, 0x666666, 0x888888, 0xAAAAAA, 0xCCCCCC, 0xEEEEEE, 0xFFFFFF},
    {0xFFAAAA, 0xFFAADD, 0xFFAAFF, 0xAAAAFF, 0xAAFFFF, 0xAAFFDD, 0xAAFFAA, 0xDDFFAA, 0xFFFFDD},
    {0xFF0000, 0xFF00AA, 0xFF00FF, 0x0000FF, 0x00FFFF, 0x00FF99, 0x00FF00, 0x99FF00, 0xFFFF00},
    {0x770000, 0x770044, 0x770077, 0x000077, 0x007777, 0x007744, 0x007700, 0x447700, 0x777700},
};

bool swatches_allocate(SwatchGrid *grid, i32 columns, i32 rows) {
    if (columns < 1 || rows < 1 || columns > SWATCH_MAX_SIDE || rows > SWATCH_MAX_SIDE) return false;
    u64 bytes = u64(columns) * u64(rows) * sizeof(Colour);
    Colour *cells = (Colour *)mem_alloc_zeroed(bytes);
    if (!cells) return false;
    // The old block goes only once the new one is in hand. Pointers that swatch_at gave out
    // earlier are stale from here on.
    mem_free(grid->cells);
    grid->cells = cells;
    grid->columns = columns;
    grid->rows = rows;
    return true;
}

void swatches_free(SwatchGrid *grid) {
    mem_free(grid->cells);
    // The sizes stay; the null pointer alone makes swatch_at refuse each cell.
    grid->cells = nullptr;
}

// Values n/255 as the rest of the program reads a byte.
static Colour colour_of_rgb(u32 rgb) {
    const f32 k = BYTE_TO_UNIT;
    return Colour{f32((rgb >> 16) & 0xFF) * k, f32((rgb >> 8) & 0xFF) * k, f32(rgb & 0xFF) * k, 1};
}

void fill_default_palette(SwatchGrid *grid) {
    if (!grid->cells) return;
    // The smaller size wins on each axis: a 10 x 4 grid gets all four rows but leaves column 9
    // untouched.
    i32 rows = grid->rows < PALETTE_ROWS ? grid->rows : PALETTE_ROWS;
    i32 columns = grid->columns < PALETTE_COLUMNS ? grid->columns : PALETTE_COLUMNS;
    for (i32 r = 0; r < rows; r++)
        for (i32 c = 0; c < columns; c++) *swatch_at(grid, c, r) = colour_of_rgb(default_palette[r][c]);
}

Colour *swatch_at(const SwatchGrid *grid, i32 column, i32 row) {
    if (!grid->cells || column < 0 || row < 0 || column >= grid->columns || row >= grid->rows) return nullptr;
    // With 10 columns, column 3 of row 2 is index 23.
    return &grid->cells[i64(row) * grid->columns + column];
}

void swatch_store(SwatchGrid *grid, i32 column, i32 row, Colour colour) {
    Colour *cell = swatch_at(grid, column, row);
    if (cell) *cell = colour;
}
