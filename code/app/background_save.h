// Work that may take seconds (a large PNG to save, pictures to decode) without
// freezing the window, and the save that uses it.
#pragma once
#include <atomic>
#include <thread>

#include "plugin/plugin_host.h"

// One piece of work on a thread of its own. The interface thread never waits
// for it inside a turn: the worker wakes the event wait when it finishes
// (platform_wake_event_wait), and the interface thread then joins it.
struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
    bool started = false;
};

// Runs run(user) on a new thread; false when no thread can be started (the
// caller then does the work itself).
bool worker_start(Worker *worker, void (*run)(void *user), void *user);
bool worker_finished(const Worker *worker);
// Waits for the thread's end; nothing happens for a worker never started.
void worker_join(Worker *worker);
// The wake time of the event wait while a worker runs: the progress shown
// meanwhile ("Saving NAME...", "Opening 3 of 20") follows the clock.
i64 worker_wake_time(i64 now_us);

// Encodes a copy of the canvas with encoder and writes it to path on a
// worker thread. Meanwhile the window is repainted and answers the window
// manager, input is dropped (nothing can change the picture being written,
// and no key cancels a save that has started), the pointer is busy and the
// top bar says "Saving NAME..." once the save takes a moment. The result is
// save_image_with_encoder's.
i32 save_canvas_answering(CodecRef encoder, Span path);
