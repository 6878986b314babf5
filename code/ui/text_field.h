// Text input fields: the editor that works on the one focused INPUT node's
// text (caret, selection, word moves, deletion, the clipboard), the focusing
// click, and the drawing of a field with or without the focus.
#pragma once
#include "foundation/memory.h"
#include "platform/platform.h"
#include "ui/font.h"
#include "ui/node.h"

// ---------------------------------------------------------------- the editor (text_edit.cpp)

// Byte offsets into the text; the selection lies between the two and is
// empty when they are equal.
struct TextCursor {
    i32 anchor;
    i32 caret;
};

struct TextEditor {
    StrBuf text;         // UTF-8 bytes, NUL-terminated
    DynArray cursors;    // TextCursor, in list order; never holds overlapping cursors after an edit
    u32 high_surrogate;  // first half of a character typed as two code units, 0 = none
};

// The text never grows past this, so every offset fits a cursor's i32 and
// drawing and walking a field stay cheap whatever is typed or pasted.
enum : i64 { TEXT_EDIT_MAX_BYTES = 1 << 16 };

bool text_editor_create(TextEditor *editor);  // false when out of memory
void text_editor_free(TextEditor *editor);
// The text becomes a copy of text (cut to the limit at a character start)
// with one cursor, clamped to it. False when the buffer could not grow; the
// editor then holds an empty text.
bool text_editor_set(TextEditor *editor, Span text, TextCursor cursor);
static inline Span text_editor_span(const TextEditor *editor) { return strbuf_span(&editor->text); }
static inline i64 text_cursor_count(const TextEditor *editor) { return editor->cursors.length; }
static inline TextCursor *text_cursor(const TextEditor *editor, i64 k) {
    return dynarray_at<TextCursor>(&editor->cursors, k);
}

// Bytes of the character a byte starts, by the byte alone: 1 below 0xC0
// (a stray continuation byte counts as a character), up to 8 for 0xFF.
i64 utf8_lead_length(u8 byte);
// Tab, line feed, space and ! ( ) + , - . / : ; ? [ \ ] { }
bool is_word_separator(u8 byte);
// How many characters start before offset: the cell the offset falls in.
i64 character_index(Span text, i64 offset);
// The glyph a field shows for the character this byte starts: ASCII as
// itself; multi-byte characters and bytes that cannot start one as the
// font's replacement glyph, so the 256-entry table is never overrun.
static inline u8 field_glyph(u8 lead) { return lead < 0x80 ? lead : u8(FONT_REPLACEMENT_GLYPH); }

// One UTF-16 code unit as typed, in UTF-8 (at most 7 bytes into out). A high
// surrogate is kept in *pending until its low half arrives; a half without
// its partner becomes U+FFFD, so the text stays valid UTF-8.
i64 utf8_from_code_unit(u32 unit, u32 *pending, char out[8]);

// Replaces every cursor's selection by text (empty text deletes them), then
// merges the cursors. Cut to the size limit at a character start.
void text_edit_insert(TextEditor *editor, Span text);
void text_edit_move(TextEditor *editor, bool right, bool word, bool extend);
// Deletes the selections, or else the character (word) before or after each caret.
void text_edit_delete(TextEditor *editor, bool forward, bool word);
void text_edit_home(TextEditor *editor, bool extend);
void text_edit_end(TextEditor *editor, bool extend);
void text_edit_select_all(TextEditor *editor);
// Overlapping or touching cursors become one, which keeps its own direction.
void text_edit_merge_cursors(TextEditor *editor);
// The selected bytes of every cursor in list order, appended to out.
void text_edit_selected_bytes(const TextEditor *editor, StrBuf *out);

// The selection a click on an INPUT_RGB field makes: the run of digits at
// the byte offset, else the nearest one before it, else the first one; the
// whole text when there is no digit.
TextCursor digit_run_at(Span text, i64 offset);
// The character a pointer at x lies on when the text is drawn in the font's
// fixed cells from x0: the first whose glyph ends right of x, else the last.
// Its byte offset; the text's length when it is empty.
i64 offset_under_pointer(Span text, const Font *font, i64 x0, i64 x);

// ---------------------------------------------------------------- the focused field (text_field.cpp)

struct TextFieldResult {
    bool repaint;  // the field must be marked dirty
    bool changed;  // the text changed: apply it to the value the field edits
};

// A left press on the INPUT node at index: it takes the focus, its value's
// text is selected whole, or for INPUT_RGB the number under the pointer.
void focus_text_field(u32 index, i64 pointer_x);
// Key and character events while a field has the focus (Enter excepted).
TextFieldResult text_field_event(const InputEvent *event);
// The focused field's text as edited.
Span text_field_text(void);
// The editor shared by every field (one has the focus at a time).
TextEditor *text_field_editor(void);

// The INPUT class painter: box, value or edited text, selection and caret.
void draw_text_field(u32 index, const UiNode *node, Rect clip);
