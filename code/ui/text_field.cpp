// The focused INPUT field: focusing it with a click, routing its keys and
// characters to the editor and the clipboard, and drawing any field, focused
// or not, in the fixed cells the caret positions are counted in.
#include <cstring>

#include "ui/ui_scale.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/render.h"
#include "ui/text_field.h"
#include "ui/ui_state_write.h"
#include "ui/widgets.h"

// Made on first use; null while the memory for it is not there.
TextEditor *text_field_editor(void) {
    UiState *ui = ui_state_write();
    if (!ui->editor_ready) {
        text_editor_free(&ui->editor);
        ui->editor_ready = text_editor_create(&ui->editor);
    }
    return ui->editor_ready ? &ui->editor : nullptr;
}

// What the painter and the shell read: never makes the editor.
static const TextEditor *existing_editor(void) {
    const UiState *ui = ui_state();
    return ui->editor_ready ? &ui->editor : nullptr;
}

Span text_field_text(void) {
    const TextEditor *editor = existing_editor();
    return editor ? text_editor_span(editor) : Span{0, ""};
}

// ---------------------------------------------------------------- geometry

// Where a field's characters go: its inner rect inside the border, the first
// cell's left edge, the glyphs' top and the width of one cell.
struct FieldGeometry {
    Rect inner;
    i64 x0, y0;
    i64 advance;
};

static FieldGeometry field_geometry(const UiNode *node) {
    i64 t = i64(box_styles[BOX_FIELD].thickness) * ui_scale();
    Rect inner = {node->x + t, node->y + t, node->w - 2 * t, node->h - 2 * t};
    i64 advance = font_input.largest_glyph_width + font_input.letter_spacing;
    return FieldGeometry{inner, inner.x + node->padding[SIDE_LEFT], inner.y + node->padding[SIDE_TOP], advance};
}

// ---------------------------------------------------------------- focusing

void focus_text_field(u32 index, i64 pointer_x) {
    TextEditor *editor = text_field_editor();
    if (!editor || index == 0 || index >= ui_node_count()) return;
    const UiNode *node = ui_node(index);
    char value[INPUT_VALUE_CAPACITY];
    Span text = {format_input_value(node->element_id, value, sizeof value), value};
    TextCursor cursor = {0, i32(text.length)};
    // The RGB field holds three or four numbers; a click picks the one to retype.
    if (node->element_id == ElementId::INPUT_RGB) {
        i64 offset = offset_under_pointer(text, &font_input, field_geometry(node).x0, pointer_x);
        cursor = digit_run_at(text, offset);
    }
    editor->high_surrogate = 0;
    text_editor_set(editor, text, cursor);
    ui_set_focused_field(index);
    mark_node_dirty(index);
}

// ---------------------------------------------------------------- keys

struct KeyContext {
    TextEditor *editor;
    WindowRecord *window;
    bool ctrl, shift;
};

static const TextFieldResult EDITED = {true, true};
static const TextFieldResult MOVED = {true, false};
static const TextFieldResult NOTHING = {false, false};

static bool no_cursor(const KeyContext *k) { return text_cursor_count(k->editor) == 0; }

static TextFieldResult backspace(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_delete(k->editor, false, k->ctrl);
    return EDITED;
}

static TextFieldResult delete_forward(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_delete(k->editor, true, k->ctrl);
    return EDITED;
}

static TextFieldResult move_left(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_move(k->editor, false, k->ctrl, k->shift);
    return MOVED;
}

static TextFieldResult move_right(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_move(k->editor, true, k->ctrl, k->shift);
    return MOVED;
}

static TextFieldResult home(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_home(k->editor, k->shift);
    return MOVED;
}

static TextFieldResult end(const KeyContext *k) {
    if (no_cursor(k)) return NOTHING;
    text_edit_end(k->editor, k->shift);
    return MOVED;
}

static TextFieldResult select_all(const KeyContext *k) {
    text_edit_select_all(k->editor);
    return MOVED;
}

// An empty selection leaves the clipboard alone. A refused copy leaves it as
// it was, and there is nothing the field could do about that.
static TextFieldResult copy(const KeyContext *k) {
    StrBuf bytes = strbuf_create(64);
    text_edit_selected_bytes(k->editor, &bytes);
    if (bytes.length > 0) platform_clipboard_put_text(k->window, strbuf_span(&bytes));
    strbuf_free(&bytes);
    return NOTHING;
}

static TextFieldResult cut(const KeyContext *k) {
    copy(k);
    text_edit_insert(k->editor, Span{0, ""});
    return EDITED;
}

// Clipboard text comes from another program: only its bytes up to the first
// zero count, and the editor cuts what would pass its size limit.
static TextFieldResult paste(const KeyContext *k) {
    FileBuffer clip = platform_clipboard_get_text(k->window);
    i64 length = 0;
    if (clip.data && clip.size > 0) {
        const void *zero = memchr(clip.data, 0, size_t(clip.size));
        length = zero ? (const u8 *)zero - clip.data : clip.size;
    }
    if (length > 0) text_edit_insert(k->editor, Span{length, (const char *)clip.data});
    file_buffer_free(&clip);
    return TextFieldResult{true, length > 0};
}

struct EditKey {
    u16 key;
    bool needs_ctrl;
    TextFieldResult (*run)(const KeyContext *k);
};

static const EditKey edit_keys[] = {
    {KEY_BACKSPACE, false, backspace}, {KEY_DELETE, false, delete_forward},
    {KEY_LEFT, false, move_left},      {KEY_RIGHT, false, move_right},
    {KEY_HOME, false, home},           {KEY_END, false, end},
    {KEY_A, true, select_all},         {KEY_C, true, copy},
    {KEY_X, true, cut},                {KEY_V, true, paste},
};

static TextFieldResult key_event(TextEditor *editor, const InputEvent *e) {
    KeyContext k = {editor, e->window, input_held(INPUT_CTRL), input_held(INPUT_SHIFT)};
    if (e->key.state == KEY_RELEASED) {
        // Extending moves may leave cursors overlapping until Shift is let go.
        if (e->key.key == KEY_SHIFT) text_edit_merge_cursors(editor);
        return NOTHING;
    }
    for (const EditKey &entry : edit_keys)
        if (entry.key == e->key.key && (k.ctrl || !entry.needs_ctrl)) return entry.run(&k);
    return NOTHING;
}

// Ctrl with a letter arrives as a character too and must not be typed; AltGr
// characters come with Ctrl and Alt both held and are.
static TextFieldResult character_event(TextEditor *editor, u32 unit) {
    if (input_held(INPUT_CTRL) && !input_held(INPUT_ALT)) return NOTHING;
    char bytes[8];
    i64 n = utf8_from_code_unit(unit, &editor->high_surrogate, bytes);
    text_edit_insert(editor, Span{n, bytes});
    return EDITED;
}

TextFieldResult text_field_event(const InputEvent *event) {
    TextEditor *editor = text_field_editor();
    if (!editor || !interaction.focused_field) return NOTHING;
    if (event->type == EVENT_KEY) return key_event(editor, event);
    if (event->type == EVENT_CHARACTER) return character_event(editor, event->character.unit);
    return NOTHING;
}

// ---------------------------------------------------------------- drawing

// Selection and caret marks have this height (times the scale) whatever the font.
enum : i64 { FIELD_MARK_HEIGHT = 18 };
enum : u32 { SELECTION_FILL = 0xC8FFFFFF, SELECTION_OUTLINE = 0xC8785000, CARET_COLOUR = 0xDC785000 };

// One glyph per cell, centred; glyphs are clipped to the inner rect so a long
// text never paints over the border, and the walk stops past its right edge.
static void draw_cells(Rect clip, const FieldGeometry *g, Span text) {
    const Font *font = &font_input;
    if (!font->glyphs) return;
    Rect area = clip_to_surface(widget_surface(), clip, g->inner);
    i64 right = g->inner.x + g->inner.w;
    i64 k = 0;
    for (i64 p = 0; p < text.length; p += utf8_lead_length(u8(text.pointer[p])), k++) {
        i64 cell = g->x0 + k * g->advance;
        if (g->advance > 0 && cell >= right) break;
        const Glyph *glyph = &font->glyphs[field_glyph(u8(text.pointer[p]))];
        i64 x = cell + ui_half(font->largest_glyph_width - glyph->width);
        Rect source = {glyph->source_x, glyph->source_y, glyph->width, glyph->height};
        blit_image(widget_surface(), area, &font->image, source, x, g->y0 + glyph->top_offset);
    }
}

static Rect selection_rect(const FieldGeometry *g, Span text, TextCursor c) {
    i64 a = character_index(text, c.anchor), b = character_index(text, c.caret);
    i64 first = a < b ? a : b, last = a < b ? b : a;
    return Rect{g->x0 + first * g->advance, g->inner.y, (last - first) * g->advance, FIELD_MARK_HEIGHT * ui_scale()};
}

static void draw_selections(Rect clip, const FieldGeometry *g, const TextEditor *editor) {
    Span text = text_editor_span(editor);
    for (i64 k = 0; k < text_cursor_count(editor); k++) {
        TextCursor c = *text_cursor(editor, k);
        if (c.anchor != c.caret) fill_rect(widget_surface(), clip, selection_rect(g, text, c), SELECTION_FILL);
    }
}

static void draw_carets(Rect clip, const FieldGeometry *g, const TextEditor *editor) {
    Span text = text_editor_span(editor);
    for (i64 k = 0; k < text_cursor_count(editor); k++) {
        TextCursor c = *text_cursor(editor, k);
        if (c.anchor != c.caret) draw_outline(widget_surface(), clip, selection_rect(g, text, c), SELECTION_OUTLINE);
        const i64 s = ui_scale();
        Rect caret = {g->x0 + character_index(text, c.caret) * g->advance - s, g->inner.y, 2 * s, FIELD_MARK_HEIGHT * s};
        fill_rect(widget_surface(), clip, caret, CARET_COLOUR);
    }
}

void draw_text_field(u32 index, const UiNode *node, Rect clip) {
    bool hovered = index != 0 && interaction.hovered == index;
    bool focused = index != 0 && interaction.focused_field == index;
    draw_box(widget_surface(), clip, &box_styles[BOX_FIELD], node_rect(node), hovered, focused);
    FieldGeometry g = field_geometry(node);
    const TextEditor *editor = focused ? existing_editor() : nullptr;
    if (!editor) {
        char value[INPUT_VALUE_CAPACITY];
        draw_cells(clip, &g, Span{format_input_value(node->element_id, value, sizeof value), value});
        return;
    }
    // A text longer than the field (a path) moves left until the caret shows.
    Span text = text_editor_span(editor);
    if (text_cursor_count(editor) > 0 && g.advance > 0) {
        i64 over = (character_index(text, text_cursor(editor, 0)->caret) + 1) * g.advance -
                   (g.inner.x + g.inner.w - g.x0);
        if (over > 0) g.x0 -= over;
    }
    // Marks stay on the field: a caret or selection past its edge would be
    // left behind on the neighbours, which are not repainted with it.
    Rect marks = clip_to_surface(widget_surface(), clip, node_rect(node));
    draw_selections(marks, &g, editor);
    draw_cells(clip, &g, text);
    draw_carets(marks, &g, editor);
}
