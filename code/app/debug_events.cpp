// A trace of the window's events for whoever debugs input: PELLIMO_DEBUG=events.
#include <cstring>

#include "events.h"
#include "foundation/log.h"

// Writes a log line for each window event while tracing is on. The printing function asks this
// check first, and the check reads the environment variable on its first call only, keeping the
// answer in a static, so a later change of the variable goes unnoticed.
static bool events_wanted(void) {
    static int wanted = -1;
    if (wanted < 0) {
        Span value = platform_environment("PELLIMO_DEBUG");
        wanted = 0;
        // The word may stand anywhere in the value: "draw,events" matches at i = 5. The bound
        // keeps the six compared bytes inside the span, and a shorter value never enters the loop.
        for (i64 i = 0; i + 6 <= value.length && !wanted; i++) wanted = memcmp(value.pointer + i, "events", 6) == 0;
    }
    return wanted == 1;
}

void debug_print_event(const InputEvent *e) {
    if (!events_wanted()) return;
    const WindowRecord *w = e->window;
    switch (e->type) {
    case EVENT_POINTER_MOVED:
        log_message("event pointer %lld %lld %d\n", (long long)e->pointer.x, (long long)e->pointer.y, e->pointer.crossing);
        break;
    case EVENT_BUTTON:
        log_message("event button %d %d %lld %lld %d\n", e->button.state, e->button.button, (long long)e->button.x,
                    (long long)e->button.y, e->button.double_click);
        break;
    case EVENT_WHEEL:
        log_message("event %s %lld %lld %d\n", e->wheel.horizontal ? "hwheel" : "wheel", (long long)e->wheel.x,
                    (long long)e->wheel.y, e->wheel.direction);
        break;
    case EVENT_KEY:
        log_message("event key %d %d\n", e->key.state, e->key.key);
        break;
    case EVENT_CHARACTER:
        log_message("event char %u\n", e->character.unit);
        break;
    case EVENT_WINDOW_MOVED:
        log_message("event moved\n");
        break;
    case EVENT_WINDOW_RESIZED:
        // The client size comes first, then the back buffer's, so a difference between them shows
        // in one line. Only this case reads through the window pointer.
        log_message("event resized %lld %lld %lld %lld\n", (long long)w->client_width, (long long)w->client_height,
                    (long long)w->back_buffer.width, (long long)w->back_buffer.height);
        break;
    case EVENT_FOCUS:
        log_message("event focus %d\n", e->focus.gained);
        break;
    case EVENT_FILES_DROPPED:
        log_message("event drop %lld %lld %u\n", (long long)e->drop.x, (long long)e->drop.y, e->drop.count);
        break;
    case EVENT_WINDOW_CLOSED:
        log_message("event closed\n");
        break;
    case EVENT_DPI_CHANGED:
        log_message("event dpi %u %u\n", e->dpi.previous_percent, e->dpi.new_percent);
        break;
    default:
        // A type without a case of its own still leaves its number in the trace.
        log_message("event %d\n", e->type);
        break;
    }
}
