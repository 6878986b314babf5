// The Windows headers as every file of this folder includes them: the newest
// interface level (the DPI functions are looked up by name and tested anyway),
// and without the min and max macros that would break std::min.
#pragma once
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/platform.h"

// Paths meet the system as UTF-16 in buffers of this many units; a longer one
// converts to nothing and then fails as a missing file would.
enum { WIDE_PATH_UNITS = 1024 };

// UTF-8 to NUL-terminated UTF-16; false when it does not convert into capacity
// units with the NUL, or when it holds a NUL itself (out is then empty).
bool wide_from_utf8(Span text, wchar_t *out, i64 capacity);
// A path in the system's form: '/' turned into '\'.
bool wide_path(Span path, wchar_t (&out)[WIDE_PATH_UNITS]);
// UTF-16 (units < 0: NUL-terminated) to NUL-terminated UTF-8; returns the
// length without the NUL, or -1 when it does not fit into capacity bytes.
i64 utf8_from_wide(const wchar_t *text, i64 units, char *out, i64 capacity);
// The same with every '\' turned into '/', as the program writes paths.
i64 utf8_path_from_wide(const wchar_t *text, i64 units, char *out, i64 capacity);

// The full path of the running program, UTF-8 with '/' separators, kept.
Span windows_module_path(void);

// The session's request to end (kernel_quit.cpp): noted, and the event the
// message wait also waits on is set; null before platform_catch_quit_signals.
void windows_note_quit(void);
HANDLE windows_quit_event(void);
// The event platform_wake_event_wait sets; null when it could not be made.
HANDLE windows_wake_event(void);

// Writes every byte or fails (kernel_write.cpp). The one place a file's
// contents meet the system, so the test platform can put a writer in its
// place that fails part-way.
bool windows_write_all(HANDLE file, u32 size, const void *bytes);
