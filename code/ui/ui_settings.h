// Values the layout reads whose owners (the settings file, the session state,
// the swatch grid, the recent-file list) come later in start-up. They are plain
// globals holding the built-in defaults until those owners write them.
#pragma once
#include "foundation/memory.h"
#include "foundation/types.h"

struct UiSettings {
    i64 swatch_cell_w;    // swatch_button_size, default 18 x 18
    i64 swatch_cell_h;
    i64 swatch_columns;   // the swatch grid, default 10 x 4
    i64 swatch_rows;
    // f32 zoom factors in table order; null means the built-in 31 factors.
    const DynArray *zoom_levels;
    // The recent-file list, most recent first: full paths. Null means no list yet.
    i64 (*recent_file_count)(void);
    Span (*recent_file_path)(i64 index);
};

extern UiSettings ui_settings;

enum { BUILTIN_ZOOM_LEVEL_COUNT = 31 };
extern const f32 builtin_zoom_levels[BUILTIN_ZOOM_LEVEL_COUNT];

i64 ui_zoom_level_count(void);
f32 ui_zoom_level(i64 index);
