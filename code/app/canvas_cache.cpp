// The canvas kept from one run to the next: restored at start-up from
// cache/previous_canvas.bmp when remember_canvas is on, written there at exit.
// A damaged cache file only ever costs the previous picture, never the start.
#include "app/bmp.h"
#include "app/document.h"
#include "app/settings.h"
#include "app/state.h"
#include "foundation/log.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "paint/paint_document.h"

static const char CANVAS_FILE[] = "cache/previous_canvas.bmp";

enum : i64 { DEFAULT_CANVAS_WIDTH = 800, DEFAULT_CANVAS_HEIGHT = 600, MIN_REMEMBERED_SIDE = 4 };

bool ensure_cache_directory(void) {
    Span path = data_path("cache");
    return path.pointer && platform_make_directory(path) == 0;
}

static bool restore_previous_canvas(void) {
    if (!g_settings.remember_canvas) return false;
    Span path = data_path(CANVAS_FILE);
    if (!path.pointer) return false;
    FileBuffer file = platform_read_file(path);
    if (!file.data) return false;
    i32 result = read_previous_canvas(&file, &g_paint_document.canvas);
    if (result != BMP_OK) log_message("%s not restored (%d): starting with a blank canvas\n", CANVAS_FILE, result);
    return result == BMP_OK;
}

// The remembered size when the state kept one, each side at least 4; the
// state reader has already bounded it.
static void blank_canvas_size(i64 *width, i64 *height) {
    *width = DEFAULT_CANVAS_WIDTH;
    *height = DEFAULT_CANVAS_HEIGHT;
    if (g_session.canvas_width == 0 || g_session.canvas_height == 0) return;
    i64 w = g_session.canvas_width, h = g_session.canvas_height, least = MIN_REMEMBERED_SIDE;
    *width = w < least ? least : w;
    *height = h < least ? least : h;
}

i32 restore_or_create_canvas(void) {
    document_start();
    if (restore_previous_canvas()) {
        clear_document_path();
        document_canvas_replaced();
        refresh_title();
        return 0;
    }
    i64 width, height;
    blank_canvas_size(&width, &height);
    // A remembered size this machine cannot hold still gets the default canvas.
    if (new_document(width, height) == 0 || new_document(DEFAULT_CANVAS_WIDTH, DEFAULT_CANVAS_HEIGHT) == 0) return 0;
    LOG_FAULT("No memory for a blank canvas\n");
    return 1;
}

void cache_canvas_at_exit(void) {
    const Image &image = g_canvas.image;
    if (!g_settings.remember_canvas || image.width <= 0 || image.height <= 0 || !image.pixels) return;
    commit_floating_selection();
    BmpBytes bmp = encode_bmp(image.width, image.height, (const u32 *)image.pixels);
    if (!bmp.bytes) {
        log_message("%s not written: the canvas does not fit the file\n", CANVAS_FILE);
        return;
    }
    bmp_use_canvas_masks(&bmp);
    ensure_cache_directory();
    Span path = data_path(CANVAS_FILE);
    // Replacing writes a new file and renames it over the old one, so a write
    // that fails half-way leaves the previous canvas as it was.
    i32 written = path.pointer ? platform_write_file(path, (u32)bmp.size, bmp.bytes, true) : 1;
    if (written != 0) log_message("%s not written (%d)\n", CANVAS_FILE, written);
    mem_free(bmp.bytes);
}
