// Workers, and the save's loop that keeps the window alive meanwhile. A
// worker touches only its own copies (of the pixels, of a path); the frame
// arena, the interface and the paint document stay the main thread's.
#include "app/background_save.h"

#include <cstring>
#include <system_error>

#include "app/app_state.h"
#include "app/document.h"
#include "app/document_message.h"
#include "app/repaint.h"
#include "foundation/log.h"
#include "paint/paint_document.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "ui/input_state.h"

enum : i64 { SHOW_AFTER_US = 150000, TICK_US = 50000, PATH_CAPACITY = PATH_MAX_BYTES };

bool worker_start(Worker *worker, void (*run)(void *user), void *user) {
    worker->finished.store(false);
    try {
        worker->thread = std::thread([worker, run, user] {
            run(user);
            worker->finished.store(true);
            platform_wake_event_wait();
        });
    } catch (const std::system_error &) {
        return false;
    }
    worker->started = true;
    return true;
}

bool worker_finished(const Worker *worker) { return worker->started && worker->finished.load(); }

void worker_join(Worker *worker) {
    if (!worker->started) return;
    worker->thread.join();
    worker->started = false;
}

i64 worker_wake_time(i64 now_us) { return now_us + TICK_US; }

static void say_saving(Span name, i64 elapsed_us) {
    char text[PATH_CAPACITY + 48];
    i64 seconds = elapsed_us / 1000000;
    i64 n = seconds > 0 ? format_text(text, sizeof text, "Saving %.*s... %lld s", (int)name.length, name.pointer,
                                      (long long)seconds)
                        : format_text(text, sizeof text, "Saving %.*s...", (int)name.length, name.pointer);
    show_document_message(Span{n, text});
}

i32 save_canvas_answering(CodecRef encoder, Span path) {
    Image copy = {};
    char own_path[PATH_CAPACITY];
    // Without room for a copy the canvas itself is encoded, here and now.
    if (path.length <= 0 || path.length >= PATH_CAPACITY || !copy_canvas_image(&copy))
        return save_image_with_encoder(&g_paint_document.canvas.image, encoder, path);
    memcpy(own_path, path.pointer, (size_t)path.length);
    own_path[path.length] = 0;

    struct SaveWork {
        Image *copy;
        CodecRef encoder;
        Span path;
        i32 result;
    } work = {&copy, encoder, Span{path.length, own_path}, 0};
    Worker worker;
    auto run = [](void *user) {
        SaveWork *w = (SaveWork *)user;
        w->result = save_image_with_encoder(w->copy, w->encoder, w->path);
    };
    if (!worker_start(&worker, run, &work)) {
        mem_free(copy.pixels);
        return save_image_with_encoder(&g_paint_document.canvas.image, encoder, path);
    }

    WindowRecord *window = g_app.main_window;
    Span name = file_name_of_path(work.path);
    i64 start = platform_microseconds(), shown_second = -1;
    ui_set_file_dialog_open(true);
    for (;;) {
        platform_wait_for_events_until(worker_wake_time(platform_microseconds()));
        // Input that arrives once the file is written waits for the main loop
        // instead of being dropped with what came during the save.
        if (worker_finished(&worker)) break;
        platform_dispatch_events();
        i64 elapsed = platform_microseconds() - start;
        if (elapsed >= SHOW_AFTER_US && elapsed / 1000000 != shown_second) {
            shown_second = elapsed / 1000000;
            say_saving(name, elapsed);
            if (window) platform_set_cursor(window, CURSOR_WAIT);
            // The loop puts the tool's pointer back once the save is over.
            g_app.shown_cursor = CURSOR_WAIT;
        }
        if (window) repaint(window);
    }
    worker_join(&worker);
    ui_set_file_dialog_open(false);
    // Keys and buttons let go during the save never reached the program.
    input_forget_held();
    if (shown_second >= 0) dismiss_document_message();
    mem_free(copy.pixels);
    return work.result;
}
