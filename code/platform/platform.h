// The one interface between Pellimo and the system. Everything above it is
// plain C++ over plain records; each system implements it in its own folder
// (linux/ now), and the tests have a platform of their own with no window system.
#pragma once
#include "../foundation/image.h"
#include "../foundation/memory.h"
#include "input_codes.h"

// ---------------------------------------------------------------- start-up
// Binds the system services by name; false when the window system cannot be
// used at all (no display, no X libraries), with one line on standard output.
bool platform_bind(void);
// The application, defined above the platform: the process entry of each
// platform binds the system and then runs it. Its result is the exit code.
int app_main(void);

// ---------------------------------------------------------------- memory, time, output
u64 platform_page_size(void);
u64 platform_physical_memory_kb(void);
void *platform_reserve(u64 size);               // address range, not yet usable; null on failure
bool platform_commit(void *address, u64 size);  // make the first size bytes readable and writable
// Faults in the whole pages of a writable block without changing a byte, so
// another thread may write the block meanwhile; nothing where unsupported.
void platform_prefault(void *address, u64 size);
i64 platform_microseconds(void);                // monotonic
void platform_write_stdout(const void *bytes, i64 count);  // failures are ignored

// ---------------------------------------------------------------- back buffer and window
struct BackBuffer {
    i64 width, height;
    u32 *pixels;     // 0xAARRGGBB, rows top to bottom, stride = width
    i64 capacity;    // bytes; a power of two not below width * height * 4
    i64 reserved;
};

enum WindowFlag : u32 {
    WINDOW_ALIVE = 1u << 0,
    WINDOW_FOCUSED = 1u << 1,
    WINDOW_MINIMIZED = 1u << 2,
    WINDOW_MAXIMIZED = 1u << 3,
    WINDOW_HAS_BACK_BUFFER = 1u << 5,
    WINDOW_ALWAYS_ON_TOP = 0x800,
    WINDOW_SNAP_TO_EDGES = 0x10000,
    WINDOW_POINTER_INSIDE = 0x20000,
};

struct WindowRecord {
    i64 client_x, client_y;
    i64 client_width, client_height;
    i64 window_x, window_y, window_width, window_height;
    i32 dpi_percent;
    u32 flags;
    BackBuffer back_buffer;
};

// Client rectangle wished for at creation; x or y of INT32_MIN or INT32_MAX centres
// the window on the primary monitor.
struct WindowWish {
    i64 x, y, width, height;
    bool always_on_top;
    bool snap_to_edges;
};

WindowRecord *platform_create_window(WindowWish wish, Span title);  // null on failure
// Takes the window off the screen; the record stays readable. The close
// button only reports EVENT_WINDOW_CLOSED and leaves the window to this.
void platform_destroy_window(WindowRecord *window);
void platform_set_title(WindowRecord *window, Span title);
// The window's icon at several square sizes, side by side at the top of sheet
// (host pixel order); the window system picks the one it shows.
void platform_set_window_icon(WindowRecord *window, const Image *sheet, const i64 *sizes, i64 count);
void platform_set_always_on_top(WindowRecord *window, bool on);
// The smallest client area the user can size the window to (the layout holds
// down to it); the window is not resized by the call.
void platform_set_minimum_size(WindowRecord *window, i64 width, i64 height);
// The DPI the desktop asks programs to draw for (a new window gets it as its
// dpi_percent); 96 where nothing says otherwise.
i32 platform_desktop_dpi(void);
void platform_present_rect(WindowRecord *window, i64 x, i64 y, i64 w, i64 h);
void platform_present_whole(WindowRecord *window);

// A slot of input_codes.h; any other slot below CURSOR_SLOT_COUNT hides the pointer.
void platform_set_cursor(WindowRecord *window, u8 slot);

// ---------------------------------------------------------------- input events
enum InputEventType : u8 {
    EVENT_POINTER_MOVED = 1,
    EVENT_BUTTON = 2,
    EVENT_WHEEL = 3,
    EVENT_KEY = 4,
    EVENT_CHARACTER = 5,
    EVENT_WINDOW_MOVED = 6,
    EVENT_WINDOW_RESIZED = 7,
    EVENT_FOCUS = 9,
    EVENT_FILES_DROPPED = 10,
    EVENT_WINDOW_CLOSED = 11,
    EVENT_DPI_CHANGED = 13,
};

enum { KEY_RELEASED = 1, KEY_PRESSED = 2, KEY_REPEATED = 3 };
enum { BUTTON_LEFT = 260, BUTTON_MIDDLE = 261, BUTTON_RIGHT = 262 };
enum { CROSSING_NONE = 0, CROSSING_ENTERED = 1, CROSSING_LEFT = 2 };

struct InputEvent {
    u8 type;
    WindowRecord *window;
    union {
        struct { i64 x, y; u8 crossing; } pointer;                     // screen coordinates
        struct { u8 state, modifiers; u16 button; i64 x, y; u8 double_click; } button;
        // direction +1 is up (or left when horizontal), -1 down (or right);
        // steps, when not 0, is a touchpad's finer amount in whole-step units.
        struct { i64 x, y; i32 direction; u8 horizontal; f32 steps; } wheel;
        struct { u8 state, modifiers; u16 key; } key;                   // a KEY_ code
        struct { u32 unit; } character;                                 // one UTF-16 code unit
        struct { u8 gained; } focus;
        struct { i64 x, y; const char *list; u32 count; } drop;         // client coordinates
        struct { u32 previous_percent, new_percent; i64 x, y, w, h; } dpi;
    };
};

typedef void (*EventCallback)(InputEvent *event);
void platform_set_event_callback(EventCallback callback);

void platform_wait_for_events(void);   // blocks until the window system has input
// The same, but also returns once the platform clock (platform_microseconds)
// reaches wake_us (-1: no limit) or a quit signal arrives.
void platform_wait_for_events_until(i64 wake_us);
// From any thread: the event wait in progress, or else the next one, returns
// at once. Workers call it when they finish, so their end is seen without a
// poll interval.
void platform_wake_event_wait(void);
void platform_dispatch_events(void);   // hands every queued event to the callback

// From now on SIGTERM, SIGHUP and SIGINT no longer end the process at once:
// they wake the event wait and set the quit request instead.
void platform_catch_quit_signals(void);
// The session asked the program to end (SIGTERM, SIGHUP, SIGINT): it should
// keep what must survive and end as if closed, without asking anything.
bool platform_quit_requested(void);
// Runs once when the connection to the window system is lost, just before the
// process ends (with 1): the last chance to keep the user's work.
void platform_set_connection_lost_callback(void (*callback)(void));

// ---------------------------------------------------------------- files and paths
// Whole file contents; data is preceded by 32 zero bytes and followed by at
// least 32, so it is always NUL-terminated. {0, null} on any failure.
struct FileBuffer {
    i64 size;
    u8 *data;
};

enum { PATH_MAX_BYTES = 4096, FILE_MAX_BYTES = (1 << 30) + (1 << 20) };

Span platform_executable_path(void);   // full UTF-8 path of the running program
FileBuffer platform_read_file(Span path);
void file_buffer_free(FileBuffer *buffer);
bool platform_file_exists(Span path);
// The process's working directory as a '/'-separated UTF-8 path, in a buffer
// the next call reuses; empty when it cannot be had.
Span platform_working_directory(void);
// Size in bytes of the regular file at path, without reading it; -1 otherwise.
i64 platform_file_size(Span path);
// 0 ok, 1 cannot open or create, 3 write failed. Replacing writes a temporary file
// beside the target (unnamed where the file system allows) and puts it in the
// target's place, so a failure never destroys the old file; the target keeps its
// mode and owner, and a symbolic link is followed to the file it names.
i32 platform_write_file(Span path, u32 size, const void *bytes, bool replace);
// Why the last platform_read_file, platform_write_file or platform_file_exists
// of the calling thread failed, as far as the system told (OTHER for a folder
// where a file was asked for); a success leaves it at NONE.
enum FileError : u8 {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_OTHER = 1,
    FILE_ERROR_NOT_FOUND = 2,   // the file, or a folder on its path, does not exist
    FILE_ERROR_PERMISSION = 3,  // not allowed to read or write there
    FILE_ERROR_NO_SPACE = 4,    // the disk, or the user's quota, is full
    FILE_ERROR_READ_ONLY = 5,   // a file system mounted read-only
};
FileError platform_last_file_error(void);
// Deletes the temporary files of replacing writes in directory whose writing
// process no longer runs (a named one is all a killed write can leave).
void platform_remove_stale_temporary_files(Span directory);
void platform_delete_file(Span path);
// Creates one directory (not its parents); 0 when it exists afterwards, 1 otherwise.
i32 platform_make_directory(Span path);

struct DirDateTime {
    u8 zero0, weekday;  // weekday 1 = Monday .. 7
    u16 year, zero1;
    u8 month, day;
    u8 hour, minute, second, zero2;
    u32 microseconds;
};
static_assert(sizeof(DirDateTime) == 16, "directory date-time record");

// Called once per entry, "." and ".." excluded, until it returns false.
typedef bool (*DirWalkCallback)(void *user, Span directory, Span name, i64 size,
                                const DirDateTime *modified, bool is_directory);
void platform_walk_directory(Span directory, DirWalkCallback callback, void *user);

struct LoadedLibrary {
    bool loaded;
    void *handle;
};
LoadedLibrary platform_load_library(Span path);
// The file-name extension of the system's loadable libraries, without the dot.
Span platform_library_suffix(void);
void *platform_library_symbol(void *handle, const char *name);

// ---------------------------------------------------------------- clipboard
// Formats are MIME names ("image/png", "image/bmp", "text/uri-list"). An item
// named CLIPBOARD_TEXT holds UTF-8 text and is offered under every name the
// system has for text.
#define CLIPBOARD_TEXT "text/plain;charset=utf-8"

// The lazy form of an item: called the first time a reader asks for the format,
// so a format nobody pastes is never encoded. Returns a block from mem_alloc,
// which the platform then owns, with its size in *size; null when it cannot.
typedef void *(*ClipboardProvide)(void *user, Span format, i64 *size);

struct ClipboardItem {
    Span format;
    Span bytes;                   // copied by the put; unused when provide is set
    ClipboardProvide provide;     // optional
    void *user;                   // for provide and release; valid until release runs
    void (*release)(void *user);  // optional; once, when the platform is done with the item
};

// Replaces the clipboard's contents; false when the system refused (the items'
// release functions have then already run).
bool platform_clipboard_put(WindowRecord *window, const ClipboardItem *items, i64 count);
bool platform_clipboard_put_text(WindowRecord *window, Span utf8);
bool platform_clipboard_has(WindowRecord *window, Span format);        // exactly this name
FileBuffer platform_clipboard_get(WindowRecord *window, Span format);  // exactly this name; empty when absent
// What a paste tries, in this order. Each result is a heap block shaped like a
// file buffer (free it with file_buffer_free), empty when the source is absent,
// unreadable or refused as malformed.
FileBuffer platform_clipboard_get_png(WindowRecord *window);     // "image/png", else "PNG" in any case
FileBuffer platform_clipboard_get_bitmap(WindowRecord *window);  // a checked BMP file
// Copied files as local paths: NUL after each, one more at the end (count in *count).
FileBuffer platform_clipboard_get_files(WindowRecord *window, u32 *count);
FileBuffer platform_clipboard_get_text(WindowRecord *window);    // valid UTF-8, NUL-terminated
// Why the clipboard reads since the last call came back empty (the worst
// reason): CLIPBOARD_READ_FAILED also for a picture refused as malformed;
// CLIPBOARD_READ_OK when none failed.
enum { CLIPBOARD_READ_OK = 0, CLIPBOARD_READ_FAILED = 1, CLIPBOARD_READ_TIMEOUT = 2, CLIPBOARD_READ_TOO_LARGE = 3 };
i32 platform_clipboard_take_read_failure(void);
// At shutdown: while Pellimo owns the clipboard, a running clipboard manager is
// given the PNG and the text so they outlive the program. Blocks a few seconds at most.
void platform_clipboard_hand_over(void);

// ---------------------------------------------------------------- file dialogs
struct DialogRequest {
    bool save;
    Span initial_directory;
    Span initial_name;
    const char *extensions;  // NUL-separated, ended by an empty string; may be null
    i64 capacity;            // bytes for the chosen names
    char *output;            // receives the path list: NUL after each path, one more at the end
    i64 output_capacity;
};
// DIALOG_NO_CHOOSER: the system has no chooser to show (no portal, no dialog
// program); the program may then draw one of its own.
enum { DIALOG_OK = 0, DIALOG_NO_MEMORY = 1, DIALOG_FAILED = 2, DIALOG_NO = 3, DIALOG_YES = 4, DIALOG_NO_CHOOSER = 5 };
i32 platform_file_dialog(WindowRecord *window, const DialogRequest *request);
// A yes-or-no question through the same dialog programs: DIALOG_YES,
// DIALOG_NO (also when closed), DIALOG_NO_CHOOSER when there is none, or
// DIALOG_FAILED when it cannot be shown.
i32 platform_ask(WindowRecord *window, Span question);

// ---------------------------------------------------------------- crashes
// Called when the process meets a fault that will end it (kind 1: a system
// exception, with its text from exception_description), before the system
// ends it: the last chance to say what happened and keep the user's work.
// One hook at a time; null removes it. The open and save dialogs take it away
// while they run, since their own code meets and handles exceptions. Where
// the system has no such guard (Linux: the signals belong to core dumps and
// the sanitizers) the hook is kept and never called.
typedef void (*CrashHook)(i32 kind, Span description);
void platform_set_crash_hook(CrashHook hook);
CrashHook platform_crash_hook(void);

// ---------------------------------------------------------------- environment
Span platform_environment(const char *name);  // empty when unset
// The file named as the first argument at start-up, made absolute; empty when none.
Span platform_command_line_file(void);
