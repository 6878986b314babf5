// A stand-in application that opens one file dialog and prints its answer.
// The request comes from the environment:
//   PROBE_SAVE=1          a save dialog (else open)
//   PROBE_DIR, PROBE_NAME the initial directory and file name
//   PROBE_EXTS            extensions separated by commas ("png,jpg")
// It prints "answer N", one "path [...]" line per chosen path, and
// "closed during dialog" when the window was closed while the chooser ran.
#include <cstdlib>
#include <cstring>

#include "foundation/log.h"
#include "platform/platform.h"

static WindowRecord *window;  // lives as long as the program, as the real one's does
static bool in_dialog;
static bool closed_during_dialog;

// A close request only reports; taking the window down is the program's answer.
static void on_event(InputEvent *event) {
    if (event->type != EVENT_WINDOW_CLOSED) return;
    if (in_dialog) closed_during_dialog = true;
    platform_destroy_window(window);
}

static Span env_span(const char *name) {
    const char *value = getenv(name);
    return span_from_cstr(value ? value : "");
}

int app_main(void) {
    WindowWish wish = {INT32_MIN, INT32_MIN, 200, 120, false, false};
    window = platform_create_window(wish, SPAN_LITERAL("dialog probe"));
    if (!window) return 1;
    platform_set_event_callback(on_event);

    // Commas become the NUL separators of the extension list.
    static char extensions[256];
    const char *exts = getenv("PROBE_EXTS");
    size_t n = exts ? strlen(exts) : 0;
    if (n + 2 > sizeof extensions) return 1;
    if (exts) memcpy(extensions, exts, n);
    for (size_t i = 0; i < n; i++)
        if (extensions[i] == ',') extensions[i] = 0;
    extensions[n] = extensions[n + 1] = 0;

    static char output[0x100000];
    const char *save = getenv("PROBE_SAVE");
    DialogRequest request = {save && save[0] == '1', env_span("PROBE_DIR"), env_span("PROBE_NAME"),
                             extensions, (i64)1 << 22, output, (i64)sizeof output};
    in_dialog = true;
    i32 answer = platform_file_dialog(window, &request);
    in_dialog = false;
    log_message("answer %d\n", answer);
    for (const char *p = output; *p; p += strlen(p) + 1) log_message("path [%s]\n", p);
    if (closed_during_dialog) log_message("closed during dialog\n");
    return 0;
}
