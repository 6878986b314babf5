// Control of the test platform: the test queues events, reads what was presented,
// fills the clipboard and scripts the file dialog's answers.
#pragma once
#include <string>

#include "platform/platform.h"

// Forgets every window, event, clipboard entry and scripted answer. The window that
// platform_create_window makes next has this client size.
void headless_reset(i64 client_width, i64 client_height);

// The executable path the program sees (default: pellimo in the build directory),
// so that config/, cache/ and plugins/ are looked up beside it.
void headless_set_executable_path(const char *path);

WindowRecord *headless_window(void);  // null before platform_create_window
void headless_queue_event(const InputEvent &event);  // window field filled in
i64 headless_queued_events(void);

// Every presented rectangle since the last call, in order.
i64 headless_take_presented(Rect *out, i64 capacity);
u32 headless_pixel(i64 x, i64 y);  // the window's pixel as last presented
u8 headless_cursor(void);
Span headless_title(void);

// Dialog answers are used once each, in order; with none queued the dialog answers 2.
void headless_script_dialog(i32 answer, const char *path);

// What the program asked the last file dialog for (cleared by headless_reset):
// the extensions joined by commas, in the order they were offered.
struct HeadlessDialogRequest {
    i64 count;  // dialogs asked for since the reset
    bool save;
    char directory[PATH_MAX_BYTES];
    char name[PATH_MAX_BYTES];
    char extensions[1024];
    i64 capacity;
    i64 questions;  // yes-or-no questions asked since the reset
};
const HeadlessDialogRequest *headless_last_dialog(void);

// The file the program sees named on its command line; null or "" for none.
void headless_set_command_line_file(const char *path);

// Resizes the client area as a user would: the back buffer follows, then a
// resized event is queued.
void headless_resize(i64 client_width, i64 client_height);

// What the program last put on the clipboard, by format; empty when absent.
Span headless_clipboard(Span format);
void headless_set_clipboard(const ClipboardItem *items, i64 count);

// A new empty directory under the system's temporary directory, named from
// prefix, as a '/'-separated UTF-8 path; empty when none could be made.
std::string headless_temp_directory(const char *prefix);
// Removes the directory and everything in it; links go, never what they name.
void headless_remove_tree(const std::string &path);

// While it lives, a write of file contents stops after bytes and fails, as
// on a full disc: the test platform's file writer keeps to it.
struct HeadlessFileSizeLimit {
    static i64 bytes;  // -1: no limit
    explicit HeadlessFileSizeLimit(i64 limit);
    ~HeadlessFileSizeLimit();
    HeadlessFileSizeLimit(const HeadlessFileSizeLimit &) = delete;
    HeadlessFileSizeLimit &operator=(const HeadlessFileSizeLimit &) = delete;
};
// How many of wanted bytes a write may put down under the limit.
u64 headless_writable_bytes(u64 wanted);
