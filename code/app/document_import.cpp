// The import queue. One file is read and decoded at a time, so memory holds
// one decoded picture beyond the canvas; the worker gets its own copy of the
// path and its own result record, and everything else (the canvas, the
// interface, the messages) is touched here, on the interface thread.
#include "app/document_import.h"

#include <cstring>
#include <new>

#include "app/actions.h"
#include "app/background_save.h"
#include "app/canvas_clipboard.h"
#include "app/document_message.h"
#include "app/events.h"
#include "app/file_commands.h"
#include "app/popup_question.h"
#include "app/save_prompt.h"
#include "foundation/image.h"
#include "foundation/log.h"
#include "platform/paths.h"

namespace {

enum : i64 { SHOW_AFTER_US = 150000, MESSAGE_CAPACITY = 640, HELD_CAPACITY = 1024 };

struct ImportEntry {
    u8 use;          // ImportUse
    bool large;      // an opened picture the user said yes to
    bool drop_last;  // the last file of its drop: the drop's report follows it
    u32 left_out;    // with drop_last: the drop's files left out
    char *path;      // own copy, NUL-terminated
    i64 length;
};

// What the worker reads and writes; nothing else is shared with it.
struct Reading {
    Worker worker;
    bool busy = false;
    bool cancelled = false;  // the result is dropped when it comes
    ImportEntry entry = {};
    PictureRequest request = {};
    DecodedPicture decoded = {};
};

// The first failure of the drop being carried out, and how many failed.
struct DropReport {
    StrBuf first_failed;
    i32 first_result;
    i64 failures;
};

DynArray queue;  // ImportEntry, carried out from head on
i64 head;
// Made once and never destroyed: a thread still running at exit must not be
// taken down with its record.
Reading *reading;
DropReport drop_report;
StrBuf asked_path;  // the large picture whose question is up
i32 last_open = OPEN_OK;
// The run of files since the queue was last empty, for "3 of 20".
i64 run_done, run_total, run_started_us, shown_done = -1, shown_second = -1;
bool progress_shown;
// Input held back while a file to open is read; what does not fit is lost.
InputEvent held[HELD_CAPACITY];
i64 held_count;

i64 queued_count(void) { return queue.data ? queue.length - head : 0; }

void free_entry(ImportEntry *entry) {
    mem_free(entry->path);
    *entry = ImportEntry{};
}

bool make_entry(u8 use, Span path, ImportEntry *out) {
    *out = ImportEntry{};
    out->path = (char *)mem_alloc((u64)path.length + 1);
    if (!out->path) return false;
    memcpy(out->path, path.pointer, (size_t)path.length);
    out->path[path.length] = 0;
    out->length = path.length;
    out->use = use;
    return true;
}

// counted: one more file of the run (not one asked about again).
bool push_entry(const ImportEntry &entry, bool in_front, bool counted) {
    if (!queue.data && !dynarray_create(&queue, sizeof(ImportEntry), 32)) return false;
    if (in_front && head > 0) {
        *dynarray_at<ImportEntry>(&queue, --head) = entry;
    } else {
        if (dynarray_push(&queue, sizeof(ImportEntry), &entry) < 0) return false;
        if (in_front) {
            ImportEntry *first = dynarray_at<ImportEntry>(&queue, head);
            memmove(first + 1, first, (size_t)(queue.length - 1 - head) * sizeof(ImportEntry));
            *first = entry;
        }
    }
    if (counted) run_total++;
    return true;
}

bool pop_entry(ImportEntry *out) {
    if (queued_count() <= 0) return false;
    *out = *dynarray_at<ImportEntry>(&queue, head++);
    if (head == queue.length) queue.length = head = 0;
    return true;
}

Reading *the_reading(void) {
    if (!reading) reading = new (std::nothrow) Reading;
    return reading;
}

// Results wait while the window asks something: the answer may change what
// they apply to.
bool paused(void) { return question_shown() || save_prompt_shown(); }

Span entry_path(const ImportEntry &entry) { return Span{entry.length, entry.path}; }

void open_large_answered(bool yes) {
    Span path = strbuf_span(&asked_path);
    ImportEntry entry;
    // Opened before anything queued after it, as if it had opened at once.
    if (yes && make_entry(IMPORT_OPEN, path, &entry)) {
        entry.large = true;
        if (push_entry(entry, true, false)) {
            run_done--;  // the same file once more, not one more file
            return;
        }
        free_entry(&entry);
    }
    report_open_failed(path, OPEN_TOO_LARGE);
}

// Asks whether a picture at or above large_picture_limit opens after all;
// false without asking for one past the program's own limits, which no
// answer can lift.
bool ask_about_large_picture(Span path) {
    i64 width, height;
    refused_picture_size(&width, &height);
    if (!image_size_allowed(width, height)) return false;
    char question[MESSAGE_CAPACITY];
    Span name = file_name_of_path(path);
    i64 n = format_text(question, sizeof question, "%.*s is %lld x %lld pixels (%lld MiB). Open it anyway?",
                        (int)name.length, name.pointer, (long long)width, (long long)height,
                        (long long)(width * height * 4 >> 20));
    strbuf_set_span(&asked_path, path);
    return ask_in_window(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, question}, SPAN_LITERAL("Open"),
                         SPAN_LITERAL("Cancel"), open_large_answered);
}

void carry_out_open(const ImportEntry &entry, i32 result, Image *picture) {
    Span path = entry_path(entry);
    if (result == OPEN_OK) result = adopt_opened_picture(path, picture);
    last_open = result;
    if (result == OPEN_OK) close_open_popup();
    else if (result != OPEN_TOO_LARGE || entry.large || !ask_about_large_picture(path))
        report_open_failed(path, result);
}

void note_drop_failure(Span path, i32 result) {
    // The first failure goes to the top bar with the drop's summary; the
    // others are each named on standard output.
    if (drop_report.failures++ == 0) {
        strbuf_set_span(&drop_report.first_failed, path);
        drop_report.first_result = result;
    } else {
        log_message("Dropped file not imported (%d): %.*s\n", (int)result, (int)path.length, path.pointer);
    }
}

void end_drop(u32 left_out, i64 cancelled) {
    report_drop(strbuf_span(&drop_report.first_failed), drop_report.first_result, drop_report.failures, left_out,
                cancelled);
    drop_report.failures = 0;
    drop_report.first_result = OPEN_OK;
}

// Carries out one file's result; the picture, if any, is taken.
void carry_out(const ImportEntry &entry, i32 result, Image *picture) {
    Span path = entry_path(entry);
    if (entry.use == IMPORT_OPEN) {
        carry_out_open(entry, result, picture);
    } else {
        if (result == OPEN_OK && !paste_imported_picture(picture, path)) result = OPEN_NO_MEMORY;
        if (result != OPEN_OK && entry.use == IMPORT_PASTE) report_paste_failed(path, result);
        if (result != OPEN_OK && entry.use == IMPORT_DROP) note_drop_failure(path, result);
        if (entry.use == IMPORT_DROP && entry.drop_last) end_drop(entry.left_out, 0);
    }
    // Whatever the message says now is the answer, not the progress.
    if (result != OPEN_OK || (entry.use == IMPORT_DROP && entry.drop_last)) progress_shown = false;
    run_done++;
}

void run_reading(void *user) {
    Reading *r = (Reading *)user;
    decode_picture_request(&r->request, &r->decoded);
}

void finish_reading(Reading *r) {
    worker_join(&r->worker);
    r->busy = false;
    if (r->cancelled) {
        free_image(&r->decoded.image);
        free_entry(&r->entry);
        r->cancelled = false;
        return;
    }
    i32 result = take_decoded_result(&r->decoded);
    carry_out(r->entry, result, &r->decoded.image);
    free_entry(&r->entry);
}

// Starts the next file that needs reading; files refused before reading
// are carried out on the way.
void start_next(Reading *r, i64 now) {
    ImportEntry entry;
    while (!r->busy && !paused() && pop_entry(&entry)) {
        u8 use = entry.use != IMPORT_OPEN ? PICTURE_IMPORTED : entry.large ? PICTURE_LARGE : PICTURE_OPENED;
        i32 result = prepare_picture_request(entry_path(entry), use, &r->request);
        if (result != OPEN_OK) {
            carry_out(entry, result, nullptr);
            free_entry(&entry);
            continue;
        }
        r->entry = entry;
        r->decoded = DecodedPicture{};
        r->busy = true;
        if (run_started_us == 0) run_started_us = now;
        // Without a thread the file is read here and now.
        if (!worker_start(&r->worker, run_reading, r)) {
            run_reading(r);
            finish_reading(r);
        }
    }
}

void show_progress(const Reading *r, i64 now) {
    i64 elapsed = now - run_started_us, second = elapsed / 1000000;
    if (r->cancelled || (elapsed < SHOW_AFTER_US && run_total <= 1)) return;
    if (progress_shown && shown_done == run_done && shown_second == second) return;
    shown_done = run_done;
    shown_second = second;
    char text[MESSAGE_CAPACITY];
    Span name = file_name_of_path(entry_path(r->entry));
    i64 n = run_total > 1 ? format_text(text, sizeof text, "Opening %lld of %lld: %.*s...", (long long)run_done + 1,
                                        (long long)run_total, (int)name.length, name.pointer)
                          : format_text(text, sizeof text, "Opening %.*s...", (int)name.length, name.pointer);
    show_document_message(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, text});
    progress_shown = true;
}

// The queue is empty: the progress goes, a failure's message stays.
void end_run(void) {
    if (progress_shown) dismiss_document_message();
    progress_shown = false;
    run_done = run_total = run_started_us = 0;
    shown_done = shown_second = -1;
}

// Drops every queued file; the count, and the left-out files of a drop cut short.
i64 drop_queue(u32 *left_out) {
    i64 count = 0;
    ImportEntry entry;
    while (pop_entry(&entry)) {
        count++;
        if (entry.drop_last) *left_out = entry.left_out;
        free_entry(&entry);
    }
    return count;
}

// An open being read, or one waiting its turn: input that comes meanwhile is
// meant for the picture being opened (the first turn's keys may come before
// the command line's file has started reading).
bool opening(void) {
    if (reading && reading->busy && !reading->cancelled && reading->entry.use == IMPORT_OPEN) return true;
    // A question or the save prompt waits for its answer: the opens queued
    // behind it hold nothing back.
    if (paused()) return false;
    for (i64 i = head; queue.data && i < queue.length; i++)
        if (dynarray_at<ImportEntry>(&queue, i)->use == IMPORT_OPEN) return true;
    return false;
}

// The held input, in the order it came, once nothing holds it any more.
void release_held_input(void) {
    if (opening()) return;
    for (i64 i = 0; i < held_count; i++) {
        handle_held_input_event(&held[i]);
        // An event let go may start another open, which holds the rest again.
        if (opening()) {
            memmove(held, held + i + 1, (size_t)(held_count - i - 1) * sizeof *held);
            held_count -= i + 1;
            return;
        }
    }
    held_count = 0;
}

}  // namespace

bool imports_hold_input(const InputEvent *e) {
    if (!opening()) return false;
    switch (e->type) {
    case EVENT_KEY:
        if (e->key.key == KEY_ESC) return false;
        break;
    case EVENT_CHARACTER:
    case EVENT_BUTTON:
    case EVENT_WHEEL:
    case EVENT_POINTER_MOVED:
    case EVENT_WINDOW_CLOSED: break;
    default: return false;
    }
    if (held_count < HELD_CAPACITY) held[held_count++] = *e;
    return true;
}

bool queue_import(u8 use, Span path) {
    ImportEntry entry;
    if (!make_entry(use, path, &entry)) return false;
    if (push_entry(entry, false, true)) return true;
    free_entry(&entry);
    return false;
}

void queue_dropped_files(const char *list, u32 count, u32 left_out) {
    const char *path = list;
    i64 queued = 0;
    for (u32 i = 0; i < count; i++) {
        Span s = span_from_cstr(path);
        ImportEntry entry;
        if (make_entry(IMPORT_DROP, s, &entry)) {
            entry.drop_last = i + 1 == count;
            entry.left_out = left_out;
            if (push_entry(entry, false, true)) queued++;
            else free_entry(&entry);
        }
        path += s.length + 1;
    }
    // A drop that queued nothing still says what it left out.
    if (queued == 0 && left_out > 0) end_drop(left_out, 0);
}

bool imports_running(void) { return (reading && reading->busy) || queued_count() > 0; }

i64 imports_turn(i64 now_us) {
    Reading *r = the_reading();
    if (!r) return -1;
    if (r->busy && worker_finished(&r->worker) && !paused()) finish_reading(r);
    start_next(r, now_us);
    if (held_count > 0) release_held_input();
    if (r->busy) {
        // While the window asks, a finished file waits for the answer, which comes as input.
        if (paused() && worker_finished(&r->worker)) return -1;
        show_progress(r, now_us);
        return worker_wake_time(now_us);
    }
    if (queued_count() == 0 && run_total > 0 && !paused()) end_run();
    return -1;
}

bool imports_cancel_key(const InputEvent *e) {
    if (e->key.state != KEY_PRESSED || e->key.key != KEY_ESC || !imports_running()) return false;
    u32 left_out = 0;
    i64 cancelled = drop_queue(&left_out);
    bool dropping = false;
    if (reading && reading->busy && !reading->cancelled) {
        reading->cancelled = true;
        dropping = reading->entry.use == IMPORT_DROP;
        if (reading->entry.drop_last) left_out = reading->entry.left_out;
        cancelled++;
    }
    progress_shown = false;
    if (dropping) {
        end_drop(left_out, cancelled);
    } else {
        char text[MESSAGE_CAPACITY];
        i64 n = format_text(text, sizeof text, "Opening cancelled: %lld %s not opened", (long long)cancelled,
                            cancelled == 1 ? "file" : "files");
        show_document_message(Span{n, text});
    }
    run_total = run_done;
    return true;
}

void finish_imports(void) {
    Reading *r = the_reading();
    if (!r) return;
    for (;;) {
        if (r->busy && !paused()) finish_reading(r);
        start_next(r, platform_microseconds());
        if (!r->busy || paused()) break;
    }
    imports_turn(platform_microseconds());
}

void cancel_imports_quietly(void) {
    u32 left_out = 0;
    drop_queue(&left_out);
    if (reading && reading->busy) {
        reading->cancelled = true;
        finish_reading(reading);
    }
}

i32 last_open_result(void) { return last_open; }
