// URI lists from other programs become local paths here. Everything in them is
// outside input: a URI is taken only when it plainly names a file on this
// machine, and its path is decoded without ever reading past the text.
#include "platform/uri_list.h"

#include <string.h>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

bool equal_nocase(Span a, Span b) {
    if (a.length != b.length) return false;
    for (i64 i = 0; i < a.length; i++)
        if (lower(a.pointer[i]) != lower(b.pointer[i])) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool local_host(Span host, Span this_host) {
    return host.length == 0 || equal_nocase(host, SPAN_LITERAL("localhost")) ||
           (this_host.length > 0 && equal_nocase(host, this_host));
}

// Splits "file:" URIs into host and path. "file:/p" (no authority) is the short
// form some file managers write; "file:p" has no absolute path and is refused.
UriResult split_file_uri(Span uri, Span this_host, Span *path) {
    static const char scheme[] = "file:";
    const i64 n = (i64)sizeof scheme - 1;
    if (uri.length < n || !equal_nocase(Span{n, uri.pointer}, Span{n, scheme})) return URI_NOT_FILE;
    Span rest = {uri.length - n, uri.pointer + n};
    if (rest.length >= 2 && rest.pointer[0] == '/' && rest.pointer[1] == '/') {
        const char *start = rest.pointer + 2;
        const char *end = rest.pointer + rest.length;
        const char *slash = start;
        while (slash < end && *slash != '/') slash++;
        if (!local_host(Span{slash - start, start}, this_host)) return URI_FOREIGN_HOST;
        rest = Span{end - slash, slash};
    }
    if (rest.length == 0) return URI_NO_PATH;
    if (rest.pointer[0] != '/') return URI_NOT_FILE;
    *path = rest;
    return URI_OK;
}

// The first line of a copied-files list says whether the files were cut or copied.
bool is_mode_line(Span line) {
    return (line.length == 4 && memcmp(line.pointer, "copy", 4) == 0) ||
           (line.length == 3 && memcmp(line.pointer, "cut", 3) == 0);
}

}  // namespace

UriResult uri_to_path(Span uri, Span this_host, char *out, i64 capacity, i64 *length) {
    Span encoded = {0, nullptr};
    UriResult split = split_file_uri(uri, this_host, &encoded);
    if (split != URI_OK) return split;
    i64 n = 0;
    for (i64 i = 0; i < encoded.length; i++) {
        char c = encoded.pointer[i];
        if (c == '#') return URI_FRAGMENT;
        if (c == '%') {
            if (encoded.length - i < 3) return URI_BAD_ESCAPE;
            int high = hex_value(encoded.pointer[i + 1]), low = hex_value(encoded.pointer[i + 2]);
            if (high < 0 || low < 0) return URI_BAD_ESCAPE;
            c = (char)(high * 16 + low);
            i += 2;
        }
        if (c == 0) return URI_NUL;
        if (n + 1 >= capacity) return URI_TOO_LONG;
        out[n++] = c;
    }
    out[n] = 0;
    *length = n;
    return URI_OK;
}

i64 uri_list_output_bound(i64 text_length) {
    // A path of URI_LIST_MAX_NAMES names of at most 4095 bytes each, plus the end.
    const i64 most = (i64)URI_LIST_MAX_NAMES * 4096 + 1;
    return text_length < most ? text_length + 1 : most;
}

UriListSummary uri_list_to_paths(Span text, Span this_host, char *out, i64 capacity, i64 *used) {
    UriListSummary summary = {0, 0, false};
    i64 n = 0;
    const char *end = text.pointer + (text.pointer ? text.length : 0);
    for (const char *line = text.pointer; line && line < end;) {
        const char *stop = (const char *)memchr(line, '\n', (size_t)(end - line));
        const char *next = stop ? stop + 1 : end;
        if (!stop) stop = end;
        // Lines end in CRLF by the standard and in LF by habit; stray blanks are trimmed.
        while (stop > line && (stop[-1] == '\r' || stop[-1] == ' ' || stop[-1] == '\t')) stop--;
        while (line < stop && (*line == ' ' || *line == '\t')) line++;
        Span uri = {stop - line, line};
        line = next;
        if (uri.length == 0 || uri.pointer[0] == '#') continue;
        if (summary.count >= URI_LIST_MAX_NAMES) {
            summary.cut_off = true;
            break;
        }
        // One byte stays free for the list's closing NUL.
        i64 room = capacity - 1 - n;
        if (room > 4096) room = 4096;
        i64 length = 0;
        UriResult r = room > 0 ? uri_to_path(uri, this_host, out + n, room, &length) : URI_TOO_LONG;
        if (r == URI_OK) {
            n += length + 1;
            summary.count++;
        } else if (r == URI_TOO_LONG && room < 4096) {
            summary.cut_off = true;  // the output is full, not the path too long
            break;
        } else if (!is_mode_line(uri)) {
            summary.refused++;
        }
    }
    out[n++] = 0;
    *used = n;
    return summary;
}
