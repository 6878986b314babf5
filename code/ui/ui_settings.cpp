// Defaults of the values the layout borrows from later owners.
#include "ui/ui_settings.h"

UiSettings ui_settings = {18, 18, 10, 4, nullptr, nullptr, nullptr};

const f32 builtin_zoom_levels[BUILTIN_ZOOM_LEVEL_COUNT] = {
    1.0f / 256, 1.0f / 192, 1.0f / 128, 1.0f / 96, 1.0f / 64, 1.0f / 48, 1.0f / 32, 1.0f / 24,
    1.0f / 16,  1.0f / 8,   1.0f / 6,   1.0f / 4,  1.0f / 3,  1.0f / 2,  1,          2,
    3,          4,          6,          8,         12,        16,        24,         32,
    48,         64,         96,         128,       192,       256,       512,
};

i64 ui_zoom_level_count(void) {
    const DynArray *levels = ui_settings.zoom_levels;
    return levels ? levels->length : i64(BUILTIN_ZOOM_LEVEL_COUNT);
}

f32 ui_zoom_level(i64 index) {
    const DynArray *levels = ui_settings.zoom_levels;
    return levels ? *dynarray_at<f32>(levels, index) : builtin_zoom_levels[index];
}
