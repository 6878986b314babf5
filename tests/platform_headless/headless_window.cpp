// The test platform's window: a back buffer, a "screen" that receives what is
// presented, and a queue of events the test hands in.
#include <cstring>

#include "headless.h"
#include "platform/back_buffer.h"

// Everything the platform functions and the headless_ functions share, in the single instance g.
// next_width and next_height are the client size the next window gets. When screen is set, its
// rows follow each other without padding, client_width pixels each.
struct HeadlessState {
    WindowRecord window;
    bool created;
    i64 next_width, next_height;
    u32 *screen;  // what was presented, client size
    DynArray events;   // InputEvent
    // Grows with each present call until headless_take_presented or headless_reset empties it.
    DynArray presented; // Rect
    u8 cursor;
    char title[512];
    // Kept apart because platform_set_title copies no terminating zero into title.
    i64 title_length;
};

void headless_reset_services(void);  // headless_services.cpp

static HeadlessState g;
static EventCallback g_callback;

// The pixels go before the record is cleared, since clearing first would lose the back buffer's
// pointers. The record's address never changes, so a pointer from an earlier
// platform_create_window then shows the cleared or the next window.
static void free_window(void) {
    back_buffer_free(&g.window.back_buffer);
    mem_free(g.screen);
    g.window = WindowRecord{};
    g.screen = nullptr;
    g.created = false;
}

void headless_reset(i64 client_width, i64 client_height) {
    free_window();
    // The arrays are created once; later resets only set their length to 0, so their storage is
    // reused from test to test.
    if (!g.events.data) dynarray_create(&g.events, sizeof(InputEvent), 64);
    if (!g.presented.data) dynarray_create(&g.presented, sizeof(Rect), 64);
    g.events.length = 0;
    g.presented.length = 0;
    g.next_width = client_width;
    g.next_height = client_height;
    g.cursor = 0;
    g.title_length = 0;
    headless_reset_services();
}

bool platform_bind(void) { return true; }

WindowRecord *platform_create_window(WindowWish wish, Span title) {
    // Without an earlier headless_reset the size comes from the wish, so a wish of 0 x 600 gives
    // 1280 x 600. That size then stays for later windows, whose wishes no longer count.
    if (g.next_width <= 0) headless_reset(wish.width > 0 ? wish.width : 1280, wish.height > 0 ? wish.height : 720);
    free_window();
    WindowRecord *w = &g.window;
    w->client_width = g.next_width;
    w->client_height = g.next_height;
    w->window_width = w->client_width;
    w->window_height = w->client_height;
    w->dpi_percent = 100;
    w->flags = WINDOW_ALIVE | WINDOW_FOCUSED;
    if (wish.always_on_top) w->flags |= WINDOW_ALWAYS_ON_TOP;
    if (wish.snap_to_edges) w->flags |= WINDOW_SNAP_TO_EDGES;
    // This returns before g.created is set, so headless_window gives null as well after a failed
    // allocation.
    if (!back_buffer_allocate(&w->back_buffer, w->client_width, w->client_height)) return nullptr;
    w->flags |= WINDOW_HAS_BACK_BUFFER;
    g.screen = (u32 *)mem_alloc_zeroed(u64(w->client_width * w->client_height) * 4);
    g.created = true;
    platform_set_title(w, title);
    return w;
}

WindowRecord *headless_window(void) { return g.created ? &g.window : nullptr; }

void platform_set_title(WindowRecord *, Span title) {
    // A title of 512 bytes or more is dropped whole, not cut, and leaves the title empty; 511
    // bytes is the longest one kept.
    i64 n = title.length < (i64)sizeof g.title ? title.length : 0;
    memcpy(g.title, title.pointer, size_t(n));
    g.title_length = n;
}

Span headless_title(void) { return Span{g.title_length, g.title}; }

void platform_set_minimum_size(WindowRecord *, i64, i64) {}
i32 platform_desktop_dpi(void) { return 96; }
void platform_set_window_icon(WindowRecord *, const Image *, const i64 *, i64) {}

void platform_set_always_on_top(WindowRecord *window, bool on) {
    if (on) window->flags |= WINDOW_ALWAYS_ON_TOP;
    else window->flags &= ~u32(WINDOW_ALWAYS_ON_TOP);
}

void platform_present_rect(WindowRecord *window, i64 x, i64 y, i64 w, i64 h) {
    // The rectangle is recorded as asked for, before clipping and even when the window is no
    // longer alive.
    Rect r = {x, y, w, h};
    dynarray_push(&g.presented, sizeof r, &r);
    if (!(window->flags & WINDOW_ALIVE) || !g.screen) return;
    BackBuffer *b = &window->back_buffer;
    for (i64 row = y; row < y + h; row++) {
        if (row < 0 || row >= b->height) continue;
        // Clips the columns: x = -3 and w = 10 on a buffer 5 wide give x0 = 0 and x1 = 5. The test
        // x1 > x0 keeps a negative count from becoming a huge size_t.
        i64 x0 = x < 0 ? 0 : x, x1 = x + w > b->width ? b->width : x + w;
        if (x1 > x0) memcpy(g.screen + row * b->width + x0, b->pixels + row * b->width + x0, size_t(x1 - x0) * 4);
    }
}

void platform_present_whole(WindowRecord *window) {
    platform_present_rect(window, 0, 0, window->back_buffer.width, window->back_buffer.height);
}

i64 headless_take_presented(Rect *out, i64 capacity) {
    // The oldest rectangles are handed out and the whole list is emptied: with 5 recorded and a
    // capacity of 3, the last 2 are discarded.
    i64 n = g.presented.length < capacity ? g.presented.length : capacity;
    memcpy(out, g.presented.data, size_t(n) * sizeof(Rect));
    g.presented.length = 0;
    return n;
}

u32 headless_pixel(i64 x, i64 y) {
    // Outside the client area the answer is 0, the same as for a pixel that was never presented.
    if (!g.screen || x < 0 || y < 0 || x >= g.window.client_width || y >= g.window.client_height) return 0;
    return g.screen[y * g.window.client_width + x];
}

void platform_set_cursor(WindowRecord *, u8 slot) {
    if (slot < CURSOR_SLOT_COUNT) g.cursor = slot;
}

u8 headless_cursor(void) { return g.cursor; }

void platform_set_event_callback(EventCallback callback) { g_callback = callback; }

void headless_queue_event(const InputEvent &event) {
    // Lets a test queue events before the first headless_reset, though that reset will drop them.
    if (!g.events.data) dynarray_create(&g.events, sizeof(InputEvent), 64);
    dynarray_push(&g.events, sizeof event, &event);
}

i64 headless_queued_events(void) { return g.events.length; }

void platform_destroy_window(WindowRecord *window) {
    // Only the flag changes: the pixels stay readable and headless_window still returns the record
    // until the next reset or creation frees it.
    if (window) window->flags &= ~u32(WINDOW_ALIVE);
}

void platform_wait_for_events(void) {}
void platform_wait_for_events_until(i64) {}
void platform_set_connection_lost_callback(void (*)(void)) {}

void platform_dispatch_events(void) {
    // Events queued by the callback itself wait for the next turn, as on a real system.
    i64 count = g.events.length;
    for (i64 i = 0; i < count; i++) {
        // Copied because the callback may queue more events and so change the array beneath a
        // pointer into it.
        InputEvent e = *dynarray_at<InputEvent>(&g.events, i);
        e.window = &g.window;
        // Cleared before the callback runs, which therefore already sees a closed window.
        if (e.type == EVENT_WINDOW_CLOSED) g.window.flags &= ~u32(WINDOW_ALIVE);
        if (g_callback) g_callback(&e);
    }
    // With 3 events counted and 2 queued by the callback, rest is 2 and those two move to the
    // front.
    i64 rest = g.events.length - count;
    memmove(g.events.data, dynarray_at<InputEvent>(&g.events, count), size_t(rest) * sizeof(InputEvent));
    g.events.length = rest;
}

void headless_resize(i64 client_width, i64 client_height) {
    WindowRecord *w = &g.window;
    // On failure the sizes, the screen and the queue stay untouched, and no event is sent.
    if (!back_buffer_resize(&w->back_buffer, client_width, client_height)) return;
    mem_free(g.screen);
    g.screen = (u32 *)mem_alloc_zeroed(u64(client_width * client_height) * 4);
    w->client_width = w->window_width = client_width;
    w->client_height = w->window_height = client_height;
    InputEvent e = {};
    e.type = EVENT_WINDOW_RESIZED;
    // The sizes have changed already, but the callback hears of it only at the next
    // platform_dispatch_events.
    headless_queue_event(e);
}
