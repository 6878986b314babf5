// The icon atlas: one image of interface symbols and the fixed table of where
// each icon sits in it and how much room it takes in layout.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"

// The cell is the room the icon takes in layout; the source rectangle is drawn
// at the cell's top-left plus the offset, and the cell is centred in a larger
// content box (halves truncating toward zero).
struct IconEntry {
    i64 cell_w, cell_h;
    i64 offset_x, offset_y;
    i64 source_x, source_y, source_w, source_h;
};

// Index = the node's icon value; entry 0 (no icon) is all zero. Built in; the
// settings file may replace single entries and hands in the whole table.
enum { ICON_TABLE_COUNT = 49 };
extern const IconEntry (&icon_table)[ICON_TABLE_COUNT];
void icon_table_set(const IconEntry entries[ICON_TABLE_COUNT]);
// icon_entry answers with the table times scale from now on (the atlas is
// enlarged by the same scale where it is loaded); icon_table stays as given.
void icon_table_scale(i32 scale);

// Entry 0 for values outside the table, so a bad icon byte draws and sizes nothing.
const IconEntry *icon_entry(u8 icon);

// Decoded "config/icons.png" in host pixel order, kept for the process.
extern Image icon_atlas;
