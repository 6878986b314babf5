// The X11 platform under a minimal application of its own, for what the real
// program does not ask for yet: an explicit position, always on top, titles
// that must show empty. Settings come from the environment:
//   PROBE_WISH="x y w h top"  the creation wish (x or y "min" for INT32_MIN)
//   PROBE_TITLE               the title set after creation
// It prints "probe ready" with the window record's rectangle and DPI percent once
// the window exists, and ends when it is closed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/events.h"
#include "foundation/log.h"
#include "platform/platform.h"

static bool running = true;
static WindowRecord *window;  // lives as long as the program, as the real one's does

// Paints the whole client area in the program's background colour, as the
// program's first frame would without an interface.
static void paint(void) {
    BackBuffer *b = &window->back_buffer;
    for (i64 i = 0; i < b->width * b->height; i++) b->pixels[i] = 0xffdfe9f5;
    platform_present_whole(window);
}

static void on_event(InputEvent *event) {
    debug_print_event(event);
    if (event->type == EVENT_WINDOW_CLOSED) running = false;
    if (event->type == EVENT_WINDOW_RESIZED) paint();
}

static i64 wish_number(const char *word) { return strcmp(word, "min") == 0 ? INT32_MIN : atoll(word); }

int app_main(void) {
    char x[32] = "min", y[32] = "min";
    long long w = 1280, h = 720;
    int top = 0;
    if (const char *wish = getenv("PROBE_WISH")) sscanf(wish, "%31s %31s %lld %lld %d", x, y, &w, &h, &top);
    WindowWish wish = {wish_number(x), wish_number(y), w, h, top != 0, false};
    window = platform_create_window(wish, SPAN_LITERAL("probe"));
    if (!window) return 1;
    platform_set_event_callback(on_event);
    if (const char *title = getenv("PROBE_TITLE")) platform_set_title(window, span_from_cstr(title));
    // Every slot, the ignored ones above 31 included, then the arrow.
    for (int slot = 0; slot < 256; slot++) platform_set_cursor(window, (u8)slot);
    platform_set_cursor(window, CURSOR_ARROW);
    paint();
    log_message("probe ready %lld %lld %lld %lld dpi %d\n", (long long)window->client_x, (long long)window->client_y,
                (long long)window->client_width, (long long)window->client_height, window->dpi_percent);
    while (running) {
        platform_wait_for_events();
        platform_dispatch_events();
    }
    return 0;
}
