// What the clipboard's names mean to Pellimo, shared by every platform: which
// target names carry a PNG, a bitmap, a file list or text, and the conversion of
// what arrives under them into the forms the program reads. No system calls.
#pragma once
#include "platform/platform.h"

enum { CLIPBOARD_MAX_BYTES = 512 << 20 };  // larger payloads from other programs are refused

// Name tables in the order a paste prefers them; each ends with a null entry.
extern const char *const clipboard_bitmap_names[];
extern const char *const clipboard_file_list_names[];
extern const char *const clipboard_text_names[];   // as offered: UTF8_STRING first
bool clipboard_is_png_name(Span name);              // "image/png", or "PNG" in any case

// A zeroed block shaped like a file buffer (32 zero bytes before, at least 32
// after); empty when size is out of range or memory is short.
FileBuffer clipboard_buffer(i64 size);
FileBuffer clipboard_buffer_copy(Span bytes);

// A PNG file as another program handed it over, cut after its IEND chunk; a
// truncated or foreign file is freed and comes back empty, before any decoder sees it.
FileBuffer clipboard_checked_png(FileBuffer png);
FileBuffer clipboard_bitmap_file(Span data);                                  // empty when refused
FileBuffer clipboard_file_list(Span uri_list, Span this_host, u32 *count);  // empty when no path
// Text for the program: cut at the first NUL, every malformed UTF-8 sequence
// replaced by U+FFFD; from_latin1 converts ISO 8859-1 (the STRING type) first.
FileBuffer clipboard_text(Span bytes, bool from_latin1);
// The ISO 8859-1 form of UTF-8 text, for readers that ask for STRING: characters
// it lacks become '?'. Returns the length; out needs as many bytes as the text.
i64 clipboard_latin1_from_utf8(Span utf8, char *out);
