// File names handed over by other programs as URI lists (drops, copied files):
// which URIs name a local file, and the path each one names. Pure: no system
// calls, so it is tested and fuzzed on its own.
#pragma once
#include "foundation/types.h"

enum UriResult : i32 {
    URI_OK = 0,
    URI_NOT_FILE = 1,      // another scheme, or not a URI at all (the "copy" line, say)
    URI_FOREIGN_HOST = 2,  // a file on another machine: its path means nothing here
    URI_NO_PATH = 3,       // "file://" or "file://host" with nothing after
    URI_BAD_ESCAPE = 4,    // '%' not followed by two hex digits
    URI_NUL = 5,           // %00 or a raw NUL: would cut the path short at the system call
    URI_TOO_LONG = 6,      // the decoded path does not fit
    URI_FRAGMENT = 7,      // a raw '#': a fragment names a part of a document, never a file
};

// Turns one URI into a path in out (NUL-terminated, at most capacity bytes with
// the NUL). The host is accepted when empty, "localhost" or this_host (letters
// compared without case). *length receives the path's length on success.
UriResult uri_to_path(Span uri, Span this_host, char *out, i64 capacity, i64 *length);

enum { URI_LIST_MAX_NAMES = 1024 };

struct UriListSummary {
    u32 count;     // paths written
    u32 refused;   // URI lines that named no usable local file
    bool cut_off;  // names beyond URI_LIST_MAX_NAMES, or beyond the output, were left out
};

// Parses text/uri-list (CRLF or LF lines, '#' comments) and
// x-special/gnome-copied-files (a "copy" or "cut" line first) into consecutive
// NUL-terminated paths followed by one more NUL, in the order given. out must
// hold at least 1 byte; paths that do not fit are left out and reported.
UriListSummary uri_list_to_paths(Span text, Span this_host, char *out, i64 capacity, i64 *used);

// Bytes enough for the paths of any list of this text length: a decoded path is
// never longer than its URI, and each one gains only its NUL.
i64 uri_list_output_bound(i64 text_length);
