// Arbitrary bytes as config/settings.txt: every line is applied without
// reading past the input, and whatever values land stay usable.
#include <cstdlib>

#include "app/app_state.h"
#include "app/settings.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/view.h"
#include "ui/theme.h"
#include "ui/ui_settings.h"

AppState g_app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!g_view.zoom_levels.data) install_default_zoom_levels(&g_paint_document.view.zoom_levels);
    // A grid exists only once per run of the program, so each input starts without one.
    swatches_free(&g_paint_document.swatches);
    g_paint_document.swatches = swatch_grid_initial();
    settings_apply_text(Span{(i64)size, (const char *)data});

    // What the rest of the program relies on after any settings file.
    if (g_view.zoom_levels.length < 1 || g_view.zoom_levels.length > SETTINGS_MAX_ZOOM_LEVELS) abort();
    for (i64 i = 0; i < g_view.zoom_levels.length; i++)
        if (!(*dynarray_at<f32>(&g_view.zoom_levels, i) > 0)) abort();
    if (g_theme.canvas_transparency_grid_size < 1 || !(g_theme.inactive_icon_fade >= 0)) abort();
    if (g_settings.max_recent_files < 0 || g_settings.max_recent_files > SETTINGS_MAX_RECENT_FILES) abort();
    if (g_swatches.cells) {
        volatile f32 last = g_swatches.cells[(i64)g_swatches.columns * g_swatches.rows - 1].a;
        (void)last;
    }
    return 0;
}
