// Arbitrary bytes as cache/pellimo.state and as cache/recent_files.txt. The
// state reader applies only a whole valid record, so whatever it leaves is
// in range; the recent-files reader keeps only lines it can hold.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/recent_files.h"
#include "app/state.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/tool_state.h"

AppState g_app;

static bool colour_in_range(Colour c) {
    const f32 v[4] = {c.r, c.g, c.b, c.a};
    for (f32 x : v)
        if (!(x >= 0 && x <= 1)) return false;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    g_session = session_state_defaults();
    g_paint_document.tools = tool_state_initial();
    g_paint_document.colours = working_colours_initial();
    // A copy of exactly size bytes, so any read past the input is caught.
    u8 *copy = (u8 *)malloc(size ? size : 1);
    memcpy(copy, data, size);
    state_apply_bytes(copy, (i64)size);
    if (size >= 4 && (g_session.window_width < 250 || g_session.window_height < 40)) abort();
    if (g_session.window_width > STATE_MAX_WINDOW_SIDE || g_tools.current_tool < 1 ||
        g_tools.current_tool > TOOL_COUNT || (i64)g_session.canvas_width * g_session.canvas_height > IMAGE_MAX_PIXELS)
        abort();
    if (!colour_in_range(g_colours.colour1) || !colour_in_range(g_colours.colour2)) abort();

    recent_files_load_text(Span{(i64)size, (const char *)copy});
    for (i64 i = 0; i < recent_file_count(); i++) {
        Span path = recent_file_path(i);
        if (path.length >= PATH_MAX_BYTES || memchr(path.pointer, '\n', (size_t)path.length)) abort();
        if (path.pointer[path.length] != 0) abort();
    }
    free(copy);
    return 0;
}
