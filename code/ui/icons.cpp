// The compiled-in icon table; the atlas image itself is loaded by the interface build.
#include "ui/icons.h"

Image icon_atlas = {};

// cell w, cell h, offset x, offset y, source x, source y, source w, source h
static IconEntry icons[ICON_TABLE_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {20, 20, 5, 4, 28, 2, 11, 11},     // WINDOW_ALWAYS_ON_TOP
    {32, 24, 10, 14, 41, 10, 12, 3},   // WINDOW_MINIMIZE
    {32, 24, 9, 6, 55, 2, 14, 12},     // WINDOW_WINDOWIZE
    {32, 24, 9, 6, 71, 2, 14, 12},     // WINDOW_MAXIMIZE
    {32, 24, 9, 5, 87, 2, 14, 14},     // WINDOW_FULLSCREEN
    {32, 24, 10, 6, 103, 2, 12, 12},   // WINDOW_CLOSE
    {24, 24, 0, 0, 2, 2, 24, 24},      // PROGRAM_ICON
    {13, 13, 1, 1, 2, 47, 11, 11},     // INFO_MOUSE_POS
    {13, 13, 0, 0, 15, 46, 13, 13},    // INFO_SELECTION_RECT
    {13, 13, 0, 0, 30, 46, 13, 13},    // INFO_CANVAS_SIZE
    {13, 13, 1, 1, 45, 47, 11, 11},    // INFO_ZOOM
    {13, 13, 1, 2, 58, 46, 11, 9},     // ZOOM_1_1
    {8, 2, 0, 0, 35, 19, 8, 2},        // CHECKBOX_OFF
    {10, 7, 0, 0, 44, 16, 10, 7},      // CHECKBOX_ON
    {13, 13, 2, 2, 68, 18, 8, 8},      // PLUS
    {13, 13, 2, 5, 58, 21, 8, 2},      // MINUS
    {18, 18, 0, 0, 2, 93, 18, 18},     // SWATCH_HOVER
    {18, 18, 0, 0, 22, 93, 18, 18},    // SWATCH_1
    {18, 18, 0, 0, 42, 93, 18, 18},    // SWATCH_2
    {16, 16, 0, 0, 2, 28, 16, 16},     // COLOR
    {16, 16, 0, 0, 20, 28, 16, 16},    // PATTERN
    {16, 16, 0, 0, 70, 28, 16, 16},    // SWATCHES
    {16, 16, 3, 3, 38, 31, 10, 10},    // OPTIONS
    {18, 16, 0, 4, 50, 32, 18, 8},     // SWAP_COLORS
    {16, 16, 4, 1, 2, 61, 9, 14},      // TOOL_BRUSH
    {16, 16, 1, 1, 13, 61, 16, 13},    // TOOL_AIR_BRUSH
    {16, 16, 0, 2, 31, 61, 15, 12},    // TOOL_ERASER
    {16, 16, 0, 1, 48, 61, 16, 13},    // TOOL_FILL
    {16, 16, 1, 1, 66, 61, 14, 14},    // TOOL_GRADIENT
    {16, 16, 1, 2, 2, 77, 14, 12},     // TOOL_TEXT
    {16, 16, 2, 2, 18, 77, 12, 12},    // TOOL_ZOOM
    {16, 16, 1, 1, 32, 77, 14, 14},    // TOOL_PAN
    {16, 16, 1, 1, 48, 77, 14, 14},    // TOOL_SELECT_RECT
    {16, 16, 1, 1, 64, 77, 15, 14},    // TOOL_SELECT_OUTLINE
    {16, 16, 0, 0, 81, 77, 15, 15},    // TOOL_SELECT_FILL
    {16, 16, 1, 1, 82, 61, 14, 14},    // TOOL_COLOR_PICKER
    {18, 18, 1, 0, 62, 93, 17, 18},    // INVERT_SELECTION
    {18, 18, 1, 0, 81, 93, 16, 18},    // INVERT_COLORS
    {16, 16, 1, 1, 2, 113, 13, 13},    // CROP
    {16, 16, 1, 1, 17, 113, 14, 14},   // RESIZE
    {16, 16, 1, 1, 33, 113, 14, 14},   // FLIP_X
    {16, 16, 1, 1, 48, 113, 14, 14},   // FLIP_Y
    {16, 16, 2, 2, 65, 113, 12, 12},   // ROTATE_LEFT
    {16, 16, 2, 2, 79, 113, 12, 12},   // ROTATE_RIGHT
    {16, 16, 2, 2, 93, 113, 12, 12},   // UNDO
    {16, 16, 2, 2, 107, 113, 12, 12},  // REDO
    {16, 16, 1, 1, 99, 93, 14, 14},    // PIXEL_GRID
    {16, 16, 1, 1, 102, 15, 14, 14},   // TOOL_SHAPE
};

const IconEntry (&icon_table)[ICON_TABLE_COUNT] = icons;

// What layout and drawing use: the table at the scale the atlas was enlarged to.
static IconEntry scaled_icons[ICON_TABLE_COUNT];
static i64 icons_scale = 0;

void icon_table_scale(i32 scale) {
    icons_scale = scale;
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) {
        const IconEntry &e = icons[i];
        scaled_icons[i] = IconEntry{e.cell_w * scale,   e.cell_h * scale,   e.offset_x * scale, e.offset_y * scale,
                                    e.source_x * scale, e.source_y * scale, e.source_w * scale, e.source_h * scale};
    }
}

void icon_table_set(const IconEntry entries[ICON_TABLE_COUNT]) {
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) icons[i] = entries[i];
    if (icons_scale) icon_table_scale(i32(icons_scale));
}

const IconEntry *icon_entry(u8 icon) {
    if (!icons_scale) icon_table_scale(1);
    return icon < ICON_TABLE_COUNT ? &scaled_icons[icon] : &scaled_icons[0];
}
