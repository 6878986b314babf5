// The meaning of clipboard names and the conversions of what arrives under
// them. Everything read here came from another program and is treated so.
#include "platform/clipboard_formats.h"

#include <string.h>

#include "platform/clipboard_bitmap.h"
#include "platform/uri_list.h"

const char *const clipboard_bitmap_names[] = {"image/bmp", "image/x-bmp", "image/x-MS-bmp", nullptr};
const char *const clipboard_file_list_names[] = {"text/uri-list", "x-special/gnome-copied-files", nullptr};
const char *const clipboard_text_names[] = {"UTF8_STRING", CLIPBOARD_TEXT, "text/plain", "STRING", "TEXT", nullptr};

namespace {

// Zero bytes kept before the data and, at the least, after it; it is also the unit that sizes are
// rounded up to.
enum { PAD = 32 };

struct Utf8Unit {
    u32 code;
    i64 length;  // bytes taken; 1 for a malformed byte
    bool valid;
};

// Decodes one character and needs left to be at least 1. It consumes at least one byte, so loops
// built on it end. A bad sequence gives up only its first byte and the rest is tried again: E2 82
// 41 yields two U+FFFD and then 'A'.
Utf8Unit next_utf8(const u8 *p, i64 left) {
    u8 c = p[0];
    if (c < 0x80) return {c, 1, true};
    // 80 to BF cannot start a character, C0 and C1 could only start overlong forms, and F5 upwards
    // would pass U+10FFFF, so these get length 0.
    i64 n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (n == 0 || n > left) return {0xfffd, 1, false};
    // Strips the length marker from the lead byte: the mask is 1F for two bytes, 0F for three and
    // 07 for four.
    u32 code = c & (0x7f >> n);
    for (i64 i = 1; i < n; i++) {
        if ((p[i] & 0xc0) != 0x80) return {0xfffd, 1, false};
        code = code << 6 | (p[i] & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static const u32 smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[n] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return {0xfffd, 1, false};
    return {code, n, true};
}

// Returns the bytes written, one to four, without a bounds check, so the caller must have sized
// out. U+20AC becomes E2 82 AC.
i64 put_utf8(u32 code, u8 *out) {
    if (code < 0x80) return out[0] = (u8)code, 1;
    if (code < 0x800) return out[0] = (u8)(0xc0 | code >> 6), out[1] = (u8)(0x80 | (code & 0x3f)), 2;
    if (code < 0x10000) {
        out[0] = (u8)(0xe0 | code >> 12), out[1] = (u8)(0x80 | ((code >> 6) & 0x3f)), out[2] = (u8)(0x80 | (code & 0x3f));
        return 3;
    }
    out[0] = (u8)(0xf0 | code >> 18), out[1] = (u8)(0x80 | ((code >> 12) & 0x3f));
    out[2] = (u8)(0x80 | ((code >> 6) & 0x3f)), out[3] = (u8)(0x80 | (code & 0x3f));
    return 4;
}

// A PNG is whole when its chunks lead from the signature to IEND inside the
// bytes; anything after IEND is cut. A truncated or foreign file is refused here
// with a clear result, before any decoder sees it.
bool png_complete(FileBuffer *b) {
    static const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b->size < 8 || memcmp(b->data, signature, 8) != 0) return false;
    // A chunk has 12 bytes around its data: length, type and checksum. With fewer left, no further
    // chunk can begin and the file counts as cut off.
    for (i64 at = 8; b->size - at >= 12;) {
        const u8 *c = b->data + at;
        i64 length = (i64)c[0] << 24 | (i64)c[1] << 16 | (i64)c[2] << 8 | c[3];
        // Compares with the room that is left, so at cannot step past the end.
        if (length > 0x7fffffff || length > b->size - at - 12) return false;
        at += 12 + length;
        if (memcmp(c + 4, "IEND", 4) == 0) {
            b->size = at;
            return true;
        }
    }
    return false;
}

}  // namespace

bool clipboard_is_png_name(Span name) {
    if (name.length == 9 && memcmp(name.pointer, "image/png", 9) == 0) return true;
    if (name.length != 3) return false;
    const char *p = name.pointer;
    // Setting bit 0x20 folds ASCII upper case to lower case.
    return (p[0] | 0x20) == 'p' && (p[1] | 0x20) == 'n' && (p[2] | 0x20) == 'g';
}

FileBuffer clipboard_buffer(i64 size) {
    // The factor three leaves room for clipboard_text, whose output may be three times its input;
    // the i64 keeps the product from overflowing an int.
    if (size < 0 || size > CLIPBOARD_MAX_BYTES * (i64)3) return FileBuffer{0, nullptr};
    // Size 33 gives 32 + 64 + 32 = 128 bytes. The data pointer lies 32 bytes into the block, so it
    // is not the address the allocator returned.
    u64 block = PAD + ((u64)size + PAD - 1) / PAD * PAD + PAD;
    u8 *start = (u8 *)mem_alloc_zeroed(block);
    if (!start) return FileBuffer{0, nullptr};
    return FileBuffer{size, start + PAD};
}

FileBuffer clipboard_buffer_copy(Span bytes) {
    FileBuffer b = clipboard_buffer(bytes.length);
    if (b.data && bytes.length > 0) memcpy(b.data, bytes.pointer, (size_t)bytes.length);
    return b;
}

FileBuffer clipboard_bitmap_file(Span data) {
    BitmapFileShape shape;
    if (clipboard_bitmap_shape(data, &shape) != BITMAP_OK) return FileBuffer{0, nullptr};
    FileBuffer b = clipboard_buffer(shape.file_header + shape.kept);
    if (b.data) clipboard_bitmap_write(data, &shape, b.data);
    return b;
}

FileBuffer clipboard_file_list(Span uri_list, Span this_host, u32 *count) {
    *count = 0;
    if (uri_list.length <= 0 || uri_list.length > CLIPBOARD_MAX_BYTES) return FileBuffer{0, nullptr};
    FileBuffer b = clipboard_buffer(uri_list_output_bound(uri_list.length));
    if (!b.data) return b;
    i64 used = 0;
    UriListSummary summary = uri_list_to_paths(uri_list, this_host, (char *)b.data, b.size, &used);
    // The buffer is returned after its release, so the empty result relies on file_buffer_free
    // resetting b through the pointer.
    if (summary.count == 0) {
        file_buffer_free(&b);
        return b;
    }
    b.size = used;
    *count = summary.count;
    return b;
}

FileBuffer clipboard_text(Span bytes, bool from_latin1) {
    i64 n = 0;
    while (n < bytes.length && bytes.pointer[n]) n++;
    // U+FFFD takes three bytes in place of one malformed byte; Latin-1 at most two.
    FileBuffer b = clipboard_buffer(n * 3);
    if (!b.data) return b;
    const u8 *in = (const u8 *)bytes.pointer;
    i64 out = 0;
    for (i64 i = 0; i < n;) {
        // A Latin-1 byte already is its code point, so E9 goes straight to put_utf8 and becomes C3
        // A9.
        Utf8Unit u = from_latin1 ? Utf8Unit{in[i], 1, true} : next_utf8(in + i, n - i);
        out += put_utf8(u.code, b.data + out);
        i += u.length;
    }
    // The terminator fits even when the text fills all n * 3 bytes, because the padding follows;
    // size does not count it.
    b.data[out] = 0;
    b.size = out;
    return b;
}

i64 clipboard_latin1_from_utf8(Span utf8, char *out) {
    const u8 *in = (const u8 *)utf8.pointer;
    i64 n = 0;
    for (i64 i = 0; i < utf8.length;) {
        Utf8Unit u = next_utf8(in + i, utf8.length - i);
        // A malformed byte decodes to U+FFFD and so also becomes '?'. Each round reads at least
        // one byte and writes one, which bounds out by the input length; no terminator is added.
        out[n++] = u.code <= 0xff ? (char)u.code : '?';
        i += u.length;
    }
    return n;
}

// Takes over b: the caller goes on with the returned buffer only, which is the same block,
// possibly with a smaller size.
FileBuffer clipboard_checked_png(FileBuffer b) {
    if (!b.data || png_complete(&b)) return b;
    file_buffer_free(&b);
    return b;
}
