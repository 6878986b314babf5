// Which cell of an interface font image holds a character: the image is 16
// cells wide and FONT_GRID_ROWS high, Latin-1 and Latin Extended-A first (cell
// = code point), then Greek and Coptic, then Cyrillic. The asset generator
// and the program share this one table.
#pragma once
#include "foundation/types.h"

enum : i64 {
    FONT_GRID_COLUMNS = 16,
    FONT_GRID_ROWS = 49,
    FONT_CELL_COUNT = FONT_GRID_COLUMNS * FONT_GRID_ROWS,
    FONT_GREEK_FIRST = 0x370, FONT_GREEK_CELL = 0x180,
    FONT_CYRILLIC_FIRST = 0x400, FONT_CYRILLIC_CELL = 0x210,
};
static_assert(FONT_CYRILLIC_CELL + 0x100 == FONT_CELL_COUNT, "the Cyrillic block ends the grid");

// The cell of a code point; -1 when the fonts have no cell for it.
static inline i64 font_cell_of(u32 code_point) {
    if (code_point < FONT_GREEK_CELL) return code_point;
    if (code_point >= FONT_GREEK_FIRST && code_point < FONT_CYRILLIC_FIRST)
        return FONT_GREEK_CELL + (code_point - FONT_GREEK_FIRST);
    if (code_point >= FONT_CYRILLIC_FIRST && code_point < FONT_CYRILLIC_FIRST + 0x100)
        return FONT_CYRILLIC_CELL + (code_point - FONT_CYRILLIC_FIRST);
    return -1;
}
