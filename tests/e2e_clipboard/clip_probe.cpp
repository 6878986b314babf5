// The X11 clipboard and drop target under a stand-in application, driven by
// the environment:
//   CLIP_PUT="format=file ..."  puts the files' bytes; "format=lazy:file" reads the
//                               file only when a reader asks; format "text" is text
//   CLIP_GET=png|bitmap|files|text|<format>, CLIP_OUT=file
//                               reads once, writes the bytes to CLIP_OUT, prints
//                               "got <n>" or "got nothing", and ends
//   CLIP_SELF_GET=...           like CLIP_GET, right after the put, into CLIP_OUT
//   CLIP_HAND_OVER=1            hands the clipboard to a manager when the window closes
//   CLIP_GET_ON_KEY=...         like CLIP_GET, at the first key press; other keys print "key <vk> <state>"
//   CLIP_TRACE=1                prints "event <type>" for every event, for debugging a test
// With CLIP_PUT, or without CLIP_GET, a window is made ("clip ready") and every
// files-dropped event is printed as "drop <x> <y> <count>" and "path <p>" lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/log.h"
#include "platform/platform.h"

static bool running = true;
static WindowRecord *window;  // lives as long as the program, as the real one's does

static void print_drop(const InputEvent *e) {
    log_message("drop %lld %lld %u\n", (long long)e->drop.x, (long long)e->drop.y, e->drop.count);
    for (const char *p = e->drop.list; *p; p += strlen(p) + 1) log_message("path %s\n", p);
}

static int get_and_report(const char *what);

// With CLIP_GET_ON_KEY the first key press reads the clipboard, blocking, so a
// test can see what the program is handed while it waits and after.
static void on_key(const InputEvent *e) {
    static bool read_once;
    const char *what = getenv("CLIP_GET_ON_KEY");
    if (!what || read_once || e->key.state != KEY_PRESSED) {
        log_message("key %u %u\n", e->key.key, e->key.state);
        return;
    }
    read_once = true;
    log_message("reading\n");
    get_and_report(what);
    log_message("read done\n");
}

static void on_event(InputEvent *event) {
    if (getenv("CLIP_TRACE")) log_message("event %u\n", event->type);
    if (event->type == EVENT_WINDOW_CLOSED) running = false;
    if (event->type == EVENT_FILES_DROPPED) print_drop(event);
    if (event->type == EVENT_KEY) on_key(event);
}

static void *provide(void *user, Span format, i64 *size) {
    log_message("provide %.*s\n", (int)format.length, format.pointer);
    FileBuffer f = platform_read_file(span_from_cstr((const char *)user));
    if (!f.data) return nullptr;
    void *copy = mem_alloc((u64)f.size + 1);
    if (copy) memcpy(copy, f.data, (size_t)f.size);
    *size = f.size;
    file_buffer_free(&f);
    return copy;
}

static bool put_items(char *words) {
    ClipboardItem items[16] = {};
    FileBuffer files[16] = {};
    int n = 0;
    for (char *word = strtok(words, " "); word && n < 16; word = strtok(nullptr, " ")) {
        char *eq = strchr(word, '=');
        if (!eq) continue;
        *eq = 0;
        const char *file = eq + 1;
        items[n].format = strcmp(word, "text") == 0 ? SPAN_LITERAL(CLIPBOARD_TEXT) : span_from_cstr(word);
        if (strncmp(file, "lazy:", 5) == 0) {
            items[n].provide = provide;
            items[n].user = (void *)(file + 5);
        } else {
            files[n] = platform_read_file(span_from_cstr(file));
            items[n].bytes = Span{files[n].size, (const char *)files[n].data};
        }
        n++;
    }
    bool ok = platform_clipboard_put(nullptr, items, n);
    for (int i = 0; i < n; i++) file_buffer_free(&files[i]);
    return ok;
}

static FileBuffer get(const char *what, u32 *count) {
    *count = 0;
    if (strcmp(what, "png") == 0) return platform_clipboard_get_png(nullptr);
    if (strcmp(what, "bitmap") == 0) return platform_clipboard_get_bitmap(nullptr);
    if (strcmp(what, "files") == 0) return platform_clipboard_get_files(nullptr, count);
    if (strcmp(what, "text") == 0) return platform_clipboard_get_text(nullptr);
    return platform_clipboard_get(nullptr, span_from_cstr(what));
}

static int get_and_report(const char *what) {
    u32 count = 0;
    FileBuffer b = get(what, &count);
    if (!b.data) {
        log_message("got nothing\n");
        return 0;
    }
    if (const char *out = getenv("CLIP_OUT")) platform_write_file(span_from_cstr(out), (u32)b.size, b.data, true);
    for (u32 i = 0, at = 0; i < count; i++, at += (u32)strlen((const char *)b.data + at) + 1)
        log_message("path %s\n", (const char *)b.data + at);
    log_message("got %lld\n", (long long)b.size);
    file_buffer_free(&b);
    return 0;
}

int app_main(void) {
    const char *put = getenv("CLIP_PUT");
    const char *get_now = getenv("CLIP_GET");
    if (get_now && !put) return get_and_report(get_now);
    WindowWish wish = {10, 10, 200, 150, false, false};
    window = platform_create_window(wish, SPAN_LITERAL("clip probe"));
    if (!window) return 1;
    platform_set_event_callback(on_event);
    if (put) {
        // Lazy items name their files inside this text, so it lives as long as the program.
        static char words[4096];
        snprintf(words, sizeof words, "%s", put);
        bool ok = put_items(words);
        if (!ok) {
            log_message("put refused\n");
            return 1;
        }
    }
    if (const char *self = getenv("CLIP_SELF_GET")) get_and_report(self);
    log_message("clip ready\n");
    while (running) {
        platform_wait_for_events();
        platform_dispatch_events();
    }
    if (getenv("CLIP_HAND_OVER")) {
        platform_clipboard_hand_over();
        log_message("handed over\n");
    }
    return 0;
}
