// Values the layout reads whose owners (the settings file, the session state,
// the swatch grid, the recent-file list) come later in start-up. They are plain
// values holding the built-in defaults until those owners hand theirs in.
#pragma once
#include "foundation/memory.h"
#include "foundation/types.h"

struct UiSettings {
    // The recent-file list, most recent first: full paths. Null means no list yet.
    i64 (*recent_file_count)(void);
    Span (*recent_file_path)(i64 index);
};

extern const UiSettings &ui_settings;
void ui_settings_set(const UiSettings *values);
