// The editor's operations over its text and cursor list. They know nothing of
// nodes, fonts on screen or the clipboard, so every rule can be checked on
// plain strings. Offsets are bytes; characters are walked by their lead byte.
#include <cstring>

#include "ui/text_field.h"
#include "ui/ui_scale.h"

// ---------------------------------------------------------------- characters

struct LeadRange {
    u8 below;  // lead bytes under this value...
    u8 length; // ...start a character of this many bytes
};

// Bounds ascend, so the first one above the byte decides: 0xE2 passes 0xC0 and 0xE0, is below 0xF0
// and gets 3.
static const LeadRange lead_ranges[] = {
    {0xC0, 1}, {0xE0, 2}, {0xF0, 3}, {0xF8, 4}, {0xFC, 5}, {0xFE, 6}, {0xFF, 7},
};

// The result is at least 1, so a walk that adds it to its position always advances, even over
// malformed bytes.
i64 utf8_lead_length(u8 byte) {
    for (const LeadRange &r : lead_ranges)
        if (byte < r.below) return r.length;
    // Only 0xFF is below none of the bounds.
    return 8;
}

bool is_word_separator(u8 byte) {
    static const char separators[] = "\t\n !()+,-./:;?[\\]{}";
    // The - 1 leaves out the literal's closing NUL, so a zero byte is not a separator.
    for (i64 k = 0; k < i64(sizeof separators) - 1; k++)
        if (byte == u8(separators[k])) return true;
    return false;
}

static bool is_continuation(u8 byte) { return (byte & 0xC0) == 0x80; }

i64 character_index(Span text, i64 offset) {
    i64 index = 0;
    // An offset inside a character counts that character as well: in a text of one two-byte
    // character, offset 1 gives index 1.
    for (i64 p = 0; p < offset && p < text.length; index++) p += utf8_lead_length(u8(text.pointer[p]));
    return index;
}

// A character that runs past the end of the text ends with the text.
static i64 next_character(Span text, i64 p) {
    if (p >= text.length) return text.length;
    i64 length = utf8_lead_length(u8(text.pointer[p]));
    return length < text.length - p ? p + length : text.length;
}

// Going backward there is no lead byte to read a length from, so it skips continuation bytes: with
// a two-byte character at 1, position 3 passes 2 and stops at 1.
static i64 previous_character(Span text, i64 p) {
    if (p <= 0) return 0;
    p--;
    while (p > 0 && is_continuation(u8(text.pointer[p]))) p--;
    return p;
}

// The longest prefix of text, at most limit bytes, that ends where a character starts.
static i64 whole_characters(Span text, i64 limit) {
    if (text.length <= limit) return text.length;
    i64 p = 0;
    while (p < text.length) {
        i64 next = next_character(text, p);
        // With a one-byte and then a two-byte character and a limit of 2, the second would end at
        // 3, so the prefix is 1 byte.
        if (next > limit) break;
        p = next;
    }
    return p;
}

// Returns the number of bytes written, at most 4, with no terminator. The value is not checked
// here; the caller must keep surrogate halves and values above LAST_CODE_POINT out.
static i64 encode_code_point(u32 c, char *out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

enum : u32 { REPLACEMENT_CHARACTER = 0xFFFD, LAST_CODE_POINT = 0x10FFFF };
static bool is_high_surrogate(u32 u) { return u >= 0xD800 && u <= 0xDBFF; }
static bool is_low_surrogate(u32 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Encoding each half of a pair on its own would put bytes into the text that
// no UTF-8 reader accepts, and they would travel on through the clipboard.
i64 utf8_from_code_unit(u32 unit, u32 *pending, char out[8]) {
    i64 n = 0;
    if (*pending && is_low_surrogate(unit)) {
        // Each half carries ten bits: 0xD83D then 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        u32 c = 0x10000 + ((*pending - 0xD800) << 10) + (unit - 0xDC00);
        *pending = 0;
        return encode_code_point(c, out);
    }
    // The kept half did not get its partner. Its replacement goes out first, and the new unit is
    // then handled as usual behind it.
    if (*pending) n += encode_code_point(REPLACEMENT_CHARACTER, out);
    *pending = 0;
    // A high half writes nothing yet, so a return of 0 is normal. A zero unit or one above
    // LAST_CODE_POINT is dropped, though it still flushes a kept half.
    if (is_high_surrogate(unit)) *pending = unit;
    else if (is_low_surrogate(unit)) n += encode_code_point(REPLACEMENT_CHARACTER, out + n);
    else if (unit != 0 && unit <= LAST_CODE_POINT) n += encode_code_point(unit, out + n);
    return n;
}

// ---------------------------------------------------------------- the record

bool text_editor_create(TextEditor *editor) {
    *editor = TextEditor{};
    editor->text = strbuf_create(64);
    // Both allocations are tried before either is checked. After a failure one may still be held,
    // which is why text_field_editor calls text_editor_free before it tries again.
    bool cursors = dynarray_create(&editor->cursors, sizeof(TextCursor), 4);
    return editor->text.data && cursors;
}

void text_editor_free(TextEditor *editor) {
    strbuf_free(&editor->text);
    dynarray_free(&editor->cursors);
    *editor = TextEditor{};
}

static i32 clamp_offset(i64 v, i64 length) { return i32(v < 0 ? 0 : v > length ? length : v); }

// Keeps both ends inside the text, but does not move them to a character start.
static void clamp_cursor(TextCursor *c, i64 length) {
    c->anchor = clamp_offset(c->anchor, length);
    c->caret = clamp_offset(c->caret, length);
}

static void single_cursor(TextEditor *editor, TextCursor cursor) {
    clamp_cursor(&cursor, editor->text.length);
    editor->cursors.length = 0;
    dynarray_push(&editor->cursors, sizeof cursor, &cursor);  // capacity >= 1: never grows
}

// The source must not lie in the editor's own buffer, whose first byte is zeroed before the copy
// is made.
bool text_editor_set(TextEditor *editor, Span text, TextCursor cursor) {
    editor->text.length = 0;
    if (editor->text.data) editor->text.data[0] = 0;
    i64 n = text.pointer ? whole_characters(text, TEXT_EDIT_MAX_BYTES) : 0;
    strbuf_append_bytes(&editor->text, n, text.pointer);
    // The append is judged by the length it leaves behind.
    bool ok = editor->text.length == n;
    if (!ok) editor->text.length = 0;
    // This comes after the text is settled because the cursor is clamped to the new length; after
    // a failure that is 0 and the cursor becomes {0, 0}.
    single_cursor(editor, cursor);
    return ok;
}

// ---------------------------------------------------------------- editing

static Span span_of(const TextEditor *editor) { return strbuf_span(&editor->text); }
static i64 low_end(TextCursor c) { return c.anchor < c.caret ? c.anchor : c.caret; }
static i64 high_end(TextCursor c) { return c.anchor < c.caret ? c.caret : c.anchor; }
static bool has_selection(TextCursor c) { return c.anchor != c.caret; }

// Bytes [start, end) become the first n bytes of source; false when the
// buffer could not grow, with nothing changed.
static bool replace_range(StrBuf *s, i64 start, i64 end, const char *source, i64 n) {
    // Replacing [1, 3) of "abcdef" by "XYZ" has delta 1: the tail "def" moves from 3 to 4 and the
    // result is "aXYZdef". The source must lie outside this buffer, since its bytes may move
    // before they are read.
    i64 old_length = s->length, delta = n - (end - start);
    if (delta == 0 && n == 0) return true;
    if (delta > 0) {
        // This append is only for room and length; the moved tail and the source then fill the
        // bytes.
        strbuf_append_bytes(s, delta, nullptr);
        if (s->length != old_length + delta) return false;
    }
    // Old and new places of the tail can overlap, hence memmove. Its size comes from old_length
    // because s->length may already include delta.
    memmove(s->data + start + n, s->data + end, size_t(old_length - end));
    if (n > 0) memcpy(s->data + start, source, size_t(n));
    s->length = old_length + delta;
    s->data[s->length] = 0;
    return true;
}

// A position behind the edit moves with the text; one inside the replaced
// bytes lands just after what replaced them.
static i32 shifted(i32 p, i64 start, i64 end, i64 n) {
    if (p <= start) return p;
    // With [2, 5) replaced by one byte, position 7 becomes 5 and 4 becomes 3, while 2 stays.
    return i32(p >= end ? p + (n - (end - start)) : start + n);
}

static void insert_at(TextEditor *editor, i64 k, Span text) {
    TextCursor *c = text_cursor(editor, k);
    clamp_cursor(c, editor->text.length);
    i64 start = low_end(*c), end = high_end(*c);
    // The selected bytes are about to go, so they count as free: a full text with 10 bytes
    // selected has room for 10.
    i64 room = TEXT_EDIT_MAX_BYTES - (editor->text.length - (end - start));
    i64 n = whole_characters(text, room);
    // If the buffer could not grow, this cursor keeps its selection and no other cursor is
    // shifted.
    if (!replace_range(&editor->text, start, end, text.pointer, n)) return;
    // Every cursor is adjusted, so those still waiting for their turn already hold offsets into
    // the changed text.
    for (i64 j = 0; j < editor->cursors.length; j++) {
        TextCursor *other = text_cursor(editor, j);
        if (j == k) *other = TextCursor{i32(start + n), i32(start + n)};
        else *other = TextCursor{shifted(other->anchor, start, end, n), shifted(other->caret, start, end, n)};
    }
}

void text_edit_insert(TextEditor *editor, Span text) {
    if (!text.pointer) text = Span{0, ""};
    // Carets at 1 and 3 in "abcd" with "X" typed: the first insertion moves the second caret to 4,
    // and the text ends as "aXbcXd" with carets at 2 and 5. Merging waits until after the loop
    // because it removes and reorders entries.
    for (i64 k = 0; k < editor->cursors.length; k++) insert_at(editor, k, text);
    text_edit_merge_cursors(editor);
}

static bool ranges_meet(TextCursor a, TextCursor b) {
    // Both comparisons are strict, so ranges that share just an end meet: 1 to 3 and 3 to 5 do.
    return !(high_end(a) < low_end(b) || high_end(b) < low_end(a));
}

static bool merge_one_pair(TextEditor *editor) {
    i64 n = editor->cursors.length;
    for (i64 i = 0; i < n; i++)
        for (i64 j = i + 1; j < n; j++) {
            // The second cursor is copied because its slot is overwritten below.
            TextCursor *a = text_cursor(editor, i), b = *text_cursor(editor, j);
            if (!ranges_meet(*a, b)) continue;
            i32 low = i32(low_end(*a) < low_end(b) ? low_end(*a) : low_end(b));
            i32 high = i32(high_end(*a) > high_end(b) ? high_end(*a) : high_end(b));
            *a = a->caret >= a->anchor ? TextCursor{low, high} : TextCursor{high, low};
            *text_cursor(editor, j) = *text_cursor(editor, n - 1);
            // The last entry has filled the freed slot, so merging can change the list order. The
            // search then starts over, as the widened cursor may meet one it missed before.
            editor->cursors.length = n - 1;
            return true;
        }
    return false;
}

void text_edit_merge_cursors(TextEditor *editor) {
    // Each successful pass removes one cursor, so the loop ends.
    while (merge_one_pair(editor)) {
    }
}

// ---------------------------------------------------------------- moving

// One character, or on to the next word separator (right) or to just after
// the previous one (left).
static i64 step(Span text, i64 p, bool right, bool word) {
    if (right) {
        // The first character is taken untested, or a separator beside the caret would hold it
        // there. In "ab cd" word moves to the right go 0, 2, 5, and to the left 5, 3, 0.
        p = next_character(text, p);
        while (word && p < text.length && !is_word_separator(u8(text.pointer[p]))) p = next_character(text, p);
    } else {
        p = previous_character(text, p);
        while (word && p > 0 && !is_word_separator(u8(text.pointer[p - 1]))) p = previous_character(text, p);
    }
    return p;
}

void text_edit_move(TextEditor *editor, bool right, bool word, bool extend) {
    Span text = span_of(editor);
    for (i64 k = 0; k < editor->cursors.length; k++) {
        TextCursor *c = text_cursor(editor, k);
        clamp_cursor(c, text.length);
        if (extend) {
            // The anchor stays put, so the selection grows or shrinks. Cursors that now overlap
            // are not merged here; key_event does that when Shift is released.
            c->caret = i32(step(text, c->caret, right, word));
        } else if (has_selection(*c)) {
            // A selection collapses to the side the arrow points at; nothing else moves.
            i32 side = i32(right ? high_end(*c) : low_end(*c));
            *c = TextCursor{side, side};
        } else {
            i32 p = i32(step(text, c->caret, right, word));
            *c = TextCursor{p, p};
        }
        clamp_cursor(c, text.length);
    }
}

static bool any_selection(const TextEditor *editor) {
    for (i64 k = 0; k < editor->cursors.length; k++)
        if (has_selection(*text_cursor(editor, k))) return true;
    return false;
}

void text_edit_delete(TextEditor *editor, bool forward, bool word) {
    // One selection anywhere is enough to skip this block; carets without a selection then delete
    // nothing.
    if (!any_selection(editor)) {
        Span text = span_of(editor);
        for (i64 k = 0; k < editor->cursors.length; k++) {
            TextCursor *c = text_cursor(editor, k);
            clamp_cursor(c, text.length);
            if (forward ? c->caret >= text.length : c->caret <= 0) continue;
            // Moving the caret alone turns the passed bytes into a selection, which the empty
            // insertion at the end removes.
            c->caret = i32(step(text, c->caret, forward, word));
            clamp_cursor(c, text.length);
        }
        // Neighbouring carets can select the same bytes: word deletion backward from 2 and 4 in
        // "abcd" gives {2, 0} and {4, 0}, which become one {4, 0}.
        text_edit_merge_cursors(editor);
    }
    text_edit_insert(editor, Span{0, ""});
}

void text_edit_home(TextEditor *editor, bool extend) {
    if (editor->cursors.length == 0) return;
    i32 anchor = 0;
    // The rightmost anchor wins, so the one remaining selection reaches over all the anchors: 3
    // and 8 give {8, 0}. Without extend the loop does not run and the anchor stays 0.
    for (i64 k = 0; extend && k < editor->cursors.length; k++)
        if (text_cursor(editor, k)->anchor > anchor) anchor = text_cursor(editor, k)->anchor;
    single_cursor(editor, TextCursor{anchor, 0});
}

void text_edit_end(TextEditor *editor, bool extend) {
    if (editor->cursors.length == 0) return;
    i32 length = i32(editor->text.length), anchor = length;
    // Mirrors text_edit_home with the leftmost anchor: 3 and 8 give {3, length}.
    for (i64 k = 0; extend && k < editor->cursors.length; k++)
        if (text_cursor(editor, k)->anchor < anchor) anchor = text_cursor(editor, k)->anchor;
    single_cursor(editor, TextCursor{anchor, length});
}

// Unlike home and end, this leaves one cursor even when the list was empty.
void text_edit_select_all(TextEditor *editor) { single_cursor(editor, TextCursor{0, i32(editor->text.length)}); }

void text_edit_selected_bytes(const TextEditor *editor, StrBuf *out) {
    for (i64 k = 0; k < editor->cursors.length; k++) {
        TextCursor c = *text_cursor(editor, k);
        // Clamps a local copy, so the editor's own cursors stay unchanged.
        clamp_cursor(&c, editor->text.length);
        // Pieces are joined with nothing between them.
        if (has_selection(c)) strbuf_append_bytes(out, high_end(c) - low_end(c), editor->text.data + low_end(c));
    }
}

// ---------------------------------------------------------------- clicking

static bool is_digit(u8 byte) { return byte >= '0' && byte <= '9'; }

TextCursor digit_run_at(Span text, i64 offset) {
    i64 length = text.length;
    if (length <= 0) return TextCursor{0, 0};
    // An offset at or past the end counts as the last byte. In "12, 34" offset 3 is the space; the
    // search back reaches the 2 at 1 and the result is {0, 2}.
    i64 p = offset < 0 ? 0 : offset >= length ? length - 1 : offset;
    while (p >= 0 && !is_digit(u8(text.pointer[p]))) p--;
    // Runs only when no digit was found at or before the offset; setting p ends it at the first
    // digit.
    for (i64 k = 0; p < 0 && k < length; k++)
        if (is_digit(u8(text.pointer[k]))) p = k;
    if (p < 0) return TextCursor{0, i32(length)};
    i64 start = p, end = p;
    while (start > 0 && is_digit(u8(text.pointer[start - 1]))) start--;
    while (end < length && is_digit(u8(text.pointer[end]))) end++;
    return TextCursor{i32(start), i32(end)};
}

i64 offset_under_pointer(Span text, const Font *font, i64 x0, i64 x) {
    // The same cell width as in field_geometry, so clicks and drawing agree on where each
    // character lies.
    i64 advance = font->largest_glyph_width + font->letter_spacing;
    i64 last = 0;
    for (i64 p = 0, k = 0; p < text.length; p = next_character(text, p), k++) {
        i64 width = font->glyphs ? font->glyphs[field_glyph(u8(text.pointer[p]))].width : 0;
        i64 left = x0 + k * advance + ui_half(font->largest_glyph_width - width);
        // Only the right edge is tested, so a pointer in the gap before a glyph, or left of the
        // whole text, picks the character that follows.
        if (x < left + width) return p;
        last = p;
    }
    // Right of the last glyph this is the start of the last character, not the end of the text.
    return last;
}
