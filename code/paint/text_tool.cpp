// The text tool: the box's editing, the layout and rendering of its text
// through an outline face, and the commit into a floating selection.
#include "paint/text_tool.h"

#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "paint/canvas_clipboard.h"
#include "paint/canvas_view.h"
#include "paint/selection.h"
#include "ui/font.h"

// Runs a single text box, held in text_tool, from the click that opens it to the commit that makes
// its text a floating picture. Edits change the editor's text or caret, then refresh_preview lays
// the text out, renders the part in view and points the overlay at the result. Layout, rendering
// and caret placement step the pen by the same kerning and advances, in 1/64 pixel, so they agree
// on where a glyph stands. The commit lays out and renders again for the whole canvas, because the
// preview may hold only a part. The overlay borrows the preview image, which stays owned here.
TextTool text_tool = {{-1, TEXT_SIZE_INITIAL, false, false}, false, 0, 0, {}, nullptr, {}, {}, {}, {}, 0, {}, {}};

namespace {

// Glyphs reach past their advance (italics, swashes, negative bearings): the
// extent grows by this share of the size on either side.
i64 overhang(OutlineFace *face) { return outline_face_metrics(face).line_height / 4 + 1; }

// Rounds towards minus infinity, for a positive b: floor_div(-1, 20) is -((1 + 19) / 20) = -1,
// where plain division would give 0.
i64 floor_div(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The end of the line starting at start.
i64 line_end(Span text, i64 start) {
    // start equals the length after a trailing newline; the search is skipped then and the line is
    // empty.
    const void *nl = start < text.length ? memchr(text.pointer + start, '\n', u64(text.length - start)) : nullptr;
    return nl ? (const char *)nl - text.pointer : text.length;
}

// Walks one line's glyphs from the pen at x (1/64 pixel), handing each to
// visit with its pen position, until the line ends, the caret offset is passed
// (stop_at) or the pen leaves the right edge. Returns the pen at the end.
template <typename Visit>
i64 walk_line(OutlineFace *face, Span text, i64 start, i64 end, i64 pen, i64 right_edge, i64 stop_at, Visit visit) {
    u32 previous = 0;
    i64 p = start;
    while (p < end && p < stop_at) {
        const u32 code = next_code_point(text, &p);
        u32 index = outline_glyph_index(face, code);
        pen += outline_kerning(face, previous, index);
        previous = index;
        OutlineGlyph g;
        // A glyph that does not load adds no advance and is not visited, but remains the left
        // neighbour for kerning. offset_on_line treats it the same way, which keeps the two in
        // step.
        if (!outline_glyph(face, index, &g)) continue;
        visit(pen, g);
        pen += g.advance;
        // Checked after the visit, so the glyph that crosses the edge is still handed over. pen is
        // in 1/64 pixel and right_edge in whole pixels from the line's start.
        if ((pen >> 6) > right_edge) break;
    }
    return pen;
}

// For walks that only measure the pen.
struct NoVisit {
    void operator()(i64, const OutlineGlyph &) const {}
};

void blend_glyph(Image *out, Rect clip, const OutlineGlyph &g, i64 gx, i64 gy, u32 colour) {
    if (!g.coverage) return;
    // gx, gy and clip are canvas coordinates, while pixel (0, 0) of out is the clip's corner.
    // Limiting the loops to the overlap keeps both the coverage index and the pixel index in
    // range.
    const i64 x0 = max_i64(gx, clip.x), x1 = min_i64(gx + g.width, clip.x + clip.w);
    const i64 y0 = max_i64(gy, clip.y), y1 = min_i64(gy + g.height, clip.y + clip.h);
    const u32 alpha = colour >> 24, rgb = colour & 0x00FFFFFFu;
    u32 *pixels = (u32 *)out->pixels;
    for (i64 y = y0; y < y1; y++) {
        const u8 *row = g.coverage + (y - gy) * g.width;
        u32 *target = pixels + (y - clip.y) * out->width;
        for (i64 x = x0; x < x1; x++) {
            const u32 a = (row[x - gx] * alpha + 127) / 255;
            if (!a) continue;
            // Two overlapping coverages of 128 join to 128 + 128 - (16384 + 127) / 255 = 192. The
            // glyphs of one text share a colour, so only the alpha needs combining.
            const u32 old = target[x - clip.x] >> 24;
            // Glyphs that overlap (kerning, italics) join as coverage, not as a sum.
            const u32 joined = old + a - (old * a + 127) / 255;
            target[x - clip.x] = (joined << 24) | rgb;
        }
    }
}

Rect visible_canvas_part(const PaintTarget *target) {
    const CanvasState *canvas = target->canvas;
    Rect whole{0, 0, canvas->image.width, canvas->image.height};
    const Rect node = target->canvas_node;
    const ViewState *view = target->view;
    // Without a laid-out node or a positive zoom there is nothing to divide by, and the whole
    // canvas counts as visible. Written as a negation, the zoom test catches NaN too.
    if (node.w <= 0 || node.h <= 0 || !(view->zoom > 0)) return whole;
    const f64 z = view->zoom;
    // Rounded outwards with a pixel to spare, so partly visible pixels are included. At zoom 2,
    // with the node's left edge 5 screen pixels right of the origin, 2.5 becomes 2 and then 1.
    const i64 x0 = i64(std::floor(f64(node.x - view->origin_x) / z)) - 1;
    const i64 y0 = i64(std::floor(f64(node.y - view->origin_y) / z)) - 1;
    const i64 x1 = i64(std::ceil(f64(node.x + node.w - view->origin_x) / z)) + 1;
    const i64 y1 = i64(std::ceil(f64(node.y + node.h - view->origin_y) / z)) + 1;
    return rect_intersect(whole, Rect{x0, y0, x1 - x0, y1 - y0});
}

bool same_settings(const TextSettings &a, const TextSettings &b) {
    return a.family == b.family && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

// The face for the settings, opened when they changed.
OutlineFace *current_face(void) {
    TextTool &t = text_tool;
    if (t.settings.family < 0) t.settings.family = outline_family_default();
    // Still negative after asking for the default, so there is no family to open.
    if (t.settings.family < 0) return nullptr;
    // A face that failed to open is null and is tried again at the next call. The face returned
    // belongs to text_tool and is closed when the settings change, so callers must not hold it
    // across such a change.
    if (t.face && same_settings(t.face_settings, t.settings)) return t.face;
    outline_face_close(t.face);
    t.face = outline_face_open(outline_family_name(t.settings.family), t.settings.size, t.settings.bold,
                               t.settings.italic);
    t.face_settings = t.settings;
    return t.face;
}

// The frame around the box lies a pixel outside it.
void repaint_box(PaintTarget *target, Rect r) {
    if (!rect_empty(r)) repaint_canvas_rect(target, Rect{r.x - 2, r.y - 2, r.w + 4, r.h + 4});
}

void clear_preview(PaintTarget *target) {
    TextTool &t = text_tool;
    // Has to come before the rectangles are cleared, since they say which part of the canvas to
    // repaint.
    repaint_box(target, rect_union(t.box, t.preview_rect));
    mem_free(t.preview.pixels);
    t.preview = Image{};
    t.preview_rect = Rect{0, 0, 0, 0};
    t.box = t.caret = Rect{0, 0, 0, 0};
    if (target->overlay) {
        // The preview's pixels are gone, so the overlay must let go of the image as well.
        target->overlay->text = nullptr;
        target->overlay->text_rect = target->overlay->text_box = target->overlay->text_caret = Rect{0, 0, 0, 0};
    }
}

// The preview follows the text, the settings, colour 1 and the view.
void refresh_preview(PaintTarget *target) {
    TextTool &t = text_tool;
    // The old area is remembered before anything changes and repainted together with the new one;
    // otherwise text that shrank would leave its former edges on screen.
    const Rect before = rect_union(t.box, t.preview_rect);
    mem_free(t.preview.pixels);
    t.preview = Image{};
    t.preview_rect = Rect{0, 0, 0, 0};
    OutlineFace *face = current_face();
    const Span text = text_editor_span(&t.editor);
    const i64 caret = text_cursor_count(&t.editor) ? text_cursor(&t.editor, 0)->caret : 0;
    const Rect clip = visible_canvas_part(target);
    // text_tool_follow compares the view and the colour with these two to decide whether the
    // preview is out of date.
    t.rendered_part = clip;
    t.rendered_colour = color_to_pixel(target->colours->colour1);
    if (face) {
        const TextLayout layout = layout_text(face, text, t.x, t.y, caret, clip);
        t.box = layout.extent;
        t.caret = layout.caret;
        // Only the visible part of the text gets pixels, so a long text does not need an image of
        // its full extent. Empty text gets none, yet keeps its box and caret.
        const Rect ink = rect_intersect(layout.extent, clip);
        if (!rect_empty(ink) && text.length > 0 &&
            render_text(face, text, t.x, t.y, color_to_pixel(target->colours->colour1), ink, &t.preview))
            t.preview_rect = ink;
    } else {
        // With no face to measure by, the box falls back to a caret-sized bar as high as the text
        // size.
        t.box = Rect{t.x, t.y, 1, t.settings.size};
        t.caret = Rect{t.x, t.y, 1, t.settings.size};
    }
    if (target->overlay) {
        target->overlay->text = t.preview.pixels ? &t.preview : nullptr;
        target->overlay->text_rect = t.preview_rect;
        target->overlay->text_box = t.box;
        target->overlay->text_caret = t.caret;
    }
    repaint_box(target, rect_union(before, rect_union(t.box, t.preview_rect)));
}

void close_box(PaintTarget *target) {
    TextTool &t = text_tool;
    // Clears the preview while the box's rectangles still stand. The settings are left alone and
    // serve the next box.
    clear_preview(target);
    text_editor_free(&t.editor);
    t.open = false;
}

void set_caret(i64 offset) {
    TextEditor *e = &text_tool.editor;
    // Caret and anchor are equal, so nothing is selected; any further cursors are dropped below.
    const TextCursor at{i32(offset), i32(offset)};
    if (e->cursors.length == 0 && dynarray_push(&e->cursors, sizeof(TextCursor), &at) < 0) return;
    e->cursors.length = 1;
    *text_cursor(e, 0) = at;
}

i64 caret_offset(void) {
    return text_cursor_count(&text_tool.editor) ? text_cursor(&text_tool.editor, 0)->caret : 0;
}

i64 line_start(Span text, i64 offset) {
    while (offset > 0 && text.pointer[offset - 1] != '\n') offset--;
    return offset;
}

// Up and down keep the caret's pen position as near as the other line allows.
i64 offset_on_line(OutlineFace *face, Span text, i64 start, i64 pen_x) {
    const i64 end = line_end(text, start);
    i64 p = start, pen = 0;
    u32 previous = 0;
    while (p < end) {
        // p moves on only once the glyph is passed, so the result falls between characters and not
        // inside a multi-byte one.
        i64 next = p;
        const u32 index = outline_glyph_index(face, next_code_point(text, &next));
        OutlineGlyph g;
        const i64 kern = outline_kerning(face, previous, index);
        previous = index;
        const i64 advance = outline_glyph(face, index, &g) ? g.advance : 0;
        // The middle of the glyph decides. With the pen at 0, no kerning and an advance of 640, a
        // pen_x of 300 stays before the glyph and 330 goes past it.
        if (pen + kern + advance / 2 > pen_x) break;
        pen += kern + advance;
        p = next;
    }
    return p;
}

void move_vertically(bool down) {
    OutlineFace *face = current_face();
    const Span text = text_editor_span(&text_tool.editor);
    const i64 caret = caret_offset(), start = line_start(text, caret);
    if (!face) return;
    // The right edge is put out of reach, so the walk ends at the caret and not at a clip. The pen
    // is measured anew at each move, so passing through a short line loses the wider position.
    const i64 pen = walk_line(face, text, start, caret, 0, INT64_MAX / 128, caret, NoVisit{});
    if (down) {
        const i64 end = line_end(text, caret);
        // end is the newline, so the next line starts one byte later. On the last line there is
        // none and the caret stays.
        if (end < text.length) set_caret(offset_on_line(face, text, end + 1, pen));
    } else if (start > 0) {
        // start - 1 is the newline that ends the line above, and line_start goes back from there
        // to that line's first byte.
        set_caret(offset_on_line(face, text, line_start(text, start - 1), pen));
    }
}

}  // namespace

// ---------------------------------------------------------------- layout and rendering

TextLayout layout_text(OutlineFace *face, Span text, i64 x, i64 y, i64 caret_offset, Rect clip) {
    const OutlineMetrics m = outline_face_metrics(face);
    const i64 line_height = m.line_height, margin = overhang(face);
    TextLayout layout = {Rect{x, y, 1, line_height}, Rect{x, y, 1, line_height}};
    i64 widest = 0, line_top = y, start = 0;
    // The margin lets a glyph count whose pen lies past the clip but whose ink may reach back into
    // it.
    const i64 right_edge = clip.x + clip.w + margin;
    for (;;) {
        const i64 end = line_end(text, start);
        // A caret just before the newline still belongs to this line, as the next one starts at
        // end + 1. An offset within the text therefore matches exactly one line.
        const bool caret_here = caret_offset >= start && caret_offset <= end;
        const bool visible = line_top + line_height > clip.y && line_top < clip.y + clip.h;
        // Lines out of view are not measured, except the caret's, and even that does not widen the
        // extent. The width thus depends on clip, while the height counts all lines.
        if (visible || caret_here) {
            const i64 pen = walk_line(face, text, start, end, 0, right_edge - x, end, NoVisit{});
            if (visible && (pen >> 6) > widest) widest = pen >> 6;
            if (caret_here) {
                const i64 at = walk_line(face, text, start, end, 0, right_edge - x, caret_offset, NoVisit{});
                // One pixel for each 24 of line height, and at least one: a height of 50 gives 2.
                const i64 caret_width = max_i64(1, line_height / 24);
                layout.caret = Rect{x + (at >> 6), line_top, caret_width, line_height};
            }
        }
        // Tested after the line was handled, so empty text has one line and a text ending in a
        // newline has an empty last one.
        if (end >= text.length) break;
        start = end + 1;
        line_top += line_height;
    }
    layout.extent = Rect{x - margin, y, widest + 2 * margin, line_top + line_height - y};
    return layout;
}

bool render_text(OutlineFace *face, Span text, i64 x, i64 y, u32 colour, Rect clip, Image *out) {
    *out = Image{};
    u64 bytes = 0;
    // clip is both the part to draw and the size of out. On failure out stays empty; on success
    // the pixels belong to the caller.
    if (!face || !image_bytes(clip.w, clip.h, &bytes)) return false;
    const u64 capacity = next_power_of_two(bytes);
    // The memory must start zeroed, that is transparent, because blend_glyph joins each glyph with
    // the alpha already there.
    u8 *pixels = (u8 *)mem_alloc_zeroed(capacity);
    if (!pixels) return false;
    *out = Image{clip.w, clip.h, pixels, capacity, 0, {}};
    const OutlineMetrics m = outline_face_metrics(face);
    const i64 line_height = m.line_height, margin = overhang(face);
    i64 line_top = y, start = 0;
    for (;;) {
        const i64 end = line_end(text, start);
        if (line_top >= clip.y + clip.h + margin) break;
        // The margin keeps lines just outside the clip, since their glyphs may reach beyond their
        // own line.
        if (line_top + line_height + margin > clip.y) {
            const i64 baseline = line_top + m.ascender;
            walk_line(face, text, start, end, 0, clip.x + clip.w + margin - x, end,
                      [&](i64 pen, const OutlineGlyph &g) {
                          // left and top are offsets from the pen and the baseline. top counts
                          // upwards while canvas rows count downwards, so it is subtracted.
                          const i64 gx = x + (pen >> 6) + g.left, gy = baseline - g.top;
                          if (gx + g.width > clip.x && gy + g.height > clip.y) blend_glyph(out, clip, g, gx, gy, colour);
                      });
        }
        if (end >= text.length) break;
        start = end + 1;
        line_top += line_height;
    }
    // Set without looking at the pixels, so the flags say what may be there.
    out->flags = IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
    return true;
}

// ---------------------------------------------------------------- the panel

Span text_tool_status(void) {
    // Goes from the broadest cause to the narrowest, and the last test may open the face. An empty
    // span means that text can be drawn.
    if (!outline_fonts_available()) return SPAN_LITERAL("No font libraries");
    if (outline_family_count() == 0) return SPAN_LITERAL("No font installed");
    if (!current_face()) return SPAN_LITERAL("Font does not open");
    return Span{0, ""};
}

Span text_tool_family_name(void) {
    if (text_tool.settings.family < 0) text_tool.settings.family = outline_family_default();
    return outline_family_name(text_tool.settings.family);
}

static void settings_changed(PaintTarget *target) {
    // With no box open only the setting changes; the face follows when it is next asked for.
    if (text_tool.open) refresh_preview(target);
}

void text_tool_step_family(PaintTarget *target, i64 step) {
    const i64 n = outline_family_count();
    if (n == 0) return;
    i64 k = text_tool.settings.family < 0 ? outline_family_default() : text_tool.settings.family;
    // Adding n before the second remainder lets negative steps wrap: with 5 families, -1 from 0
    // gives (-1 + 5) % 5 = 4.
    text_tool.settings.family = ((k + step) % n + n) % n;
    settings_changed(target);
}

void text_tool_set_size(PaintTarget *target, i64 size) {
    text_tool.settings.size = i32(clamp_i64(size, TEXT_SIZE_MIN, TEXT_SIZE_MAX));
    settings_changed(target);
}

void text_tool_toggle_bold(PaintTarget *target) {
    text_tool.settings.bold = !text_tool.settings.bold;
    settings_changed(target);
}

void text_tool_toggle_italic(PaintTarget *target) {
    text_tool.settings.italic = !text_tool.settings.italic;
    settings_changed(target);
}

// ---------------------------------------------------------------- typing

bool text_tool_typing(void) { return text_tool.open; }

void text_tool_insert(PaintTarget *target, Span utf8) {
    if (!text_tool.open) return;
    // Pasted text brings line ends of other systems and control characters,
    // which a font would draw as boxes: a tab is a space, the rest goes.
    StrBuf clean = strbuf_create(min_i64(utf8.length, TEXT_EDIT_MAX_BYTES));
    for (i64 k = 0; clean.data && k < utf8.length && clean.length < TEXT_EDIT_MAX_BYTES; k++) {
        const char c = utf8.pointer[k] == '\t' ? ' ' : utf8.pointer[k];
        // The cast matters: bytes of multi-byte characters are 128 and above, and as a signed char
        // they would be negative and dropped. The carriage return of a CR LF pair is removed here.
        if (u8(c) >= 32 || c == '\n') strbuf_append_byte(&clean, &c);
    }
    if (clean.data) text_edit_insert(&text_tool.editor, strbuf_span(&clean));
    strbuf_free(&clean);
    refresh_preview(target);
}

void text_tool_character(PaintTarget *target, u32 unit) {
    // Control characters are left to text_tool_key, which handles ENTER, BACKSPACE and ESC.
    if (!text_tool.open || unit < 32 || unit == 127) return;
    char bytes[8];
    // The editor keeps high_surrogate from one call to the next, as a character outside the basic
    // plane arrives in two units. Nothing is inserted until bytes come out.
    const i64 n = utf8_from_code_unit(unit, &text_tool.editor.high_surrogate, bytes);
    if (n > 0) text_tool_insert(target, Span{n, bytes});
}

bool text_tool_key(PaintTarget *target, u16 key, bool ctrl, bool shift) {
    if (!text_tool.open) return false;
    (void)shift;
    TextEditor *e = &text_tool.editor;
    const Span text = text_editor_span(e);
    switch (key) {
    // This case and ENTER return at once: the box is closed after the one, and the insert has
    // already refreshed the preview after the other.
    case KEY_ESC: text_tool_cancel(target); return true;
    case KEY_ENTER: text_tool_insert(target, SPAN_LITERAL("\n")); return true;
    case KEY_BACKSPACE: text_edit_delete(e, false, ctrl); break;
    case KEY_DELETE: text_edit_delete(e, true, ctrl); break;
    case KEY_LEFT: text_edit_move(e, false, ctrl, false); break;
    case KEY_RIGHT: text_edit_move(e, true, ctrl, false); break;
    case KEY_UP: move_vertically(false); break;
    case KEY_DOWN: move_vertically(true); break;
    case KEY_HOME: set_caret(ctrl ? 0 : line_start(text, caret_offset())); break;
    case KEY_END: set_caret(ctrl ? text.length : line_end(text, caret_offset())); break;
    default:
        // Letters are typed, not tool shortcuts; Ctrl combinations stay commands.
        return !ctrl;
    }
    // Plain caret moves need this too, because the caret's rectangle comes out of the layout.
    refresh_preview(target);
    return true;
}

// ---------------------------------------------------------------- open, commit, cancel

static bool open_box(PaintTarget *target, i64 x, i64 y) {
    TextTool &t = text_tool;
    if (!text_editor_create(&t.editor)) return false;
    // The editor needs a cursor before the first refresh, which reads the caret from it. (x, y)
    // becomes the top left of the first line.
    set_caret(0);
    t.open = true;
    t.x = x;
    t.y = y;
    refresh_preview(target);
    return true;
}

u32 text_tool_commit(PaintTarget *target) {
    TextTool &t = text_tool;
    if (!t.open) return 0;
    OutlineFace *face = current_face();
    const Span text = text_editor_span(&t.editor);
    const CanvasState *canvas = target->canvas;
    const Rect whole{0, 0, canvas->image.width, canvas->image.height};
    Image picture = {};
    Rect at = {0, 0, 0, 0};
    if (face && text.length > 0) {
        // Laid out for the whole canvas, so text scrolled out of view is committed too; what lies
        // off the canvas is cut. The caret's place is not used.
        const TextLayout layout = layout_text(face, text, t.x, t.y, 0, whole);
        at = rect_intersect(layout.extent, whole);
        if (!rect_empty(at)) render_text(face, text, t.x, t.y, color_to_pixel(target->colours->colour1), at, &picture);
    }
    // Comes after the rendering, because text points into the editor that is freed here. A box
    // without text closes as well and leaves nothing behind.
    close_box(target);
    if (!picture.pixels) return 0;
    u32 effects = paste_begin(target, &picture);
    if (effects & PAINT_REFUSED) {
        // After a refusal the pixels are still owned here; otherwise the picture goes on to
        // place_floating_picture.
        mem_free(picture.pixels);
        return effects;
    }
    return effects | place_floating_picture(target, &picture, at.x, at.y);
}

void text_tool_cancel(PaintTarget *target) {
    if (text_tool.open) close_box(target);
}

void text_tool_follow(PaintTarget *target) {
    const TextTool &t = text_tool;
    if (!t.open) return;
    const Rect visible = visible_canvas_part(target);
    // The visible part is covered when intersecting it with the rendered part takes nothing away.
    // Zooming in within that part therefore renders nothing new, while scrolling beyond it does.
    const bool covered = rect_intersect(visible, t.rendered_part).w == visible.w &&
                         rect_intersect(visible, t.rendered_part).h == visible.h;
    if (!covered || t.rendered_colour != color_to_pixel(target->colours->colour1)) refresh_preview(target);
}

// Commits an open box instead of discarding its text, and passes the effects to the report since
// there is no result to return them in.
void text_tool_reset(PaintTarget *target) { report_effects(target->report, text_tool_commit(target)); }

u32 text_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    (void)context;
    if (event->type == EVENT_POINTER_MOVED) {
        report_cursor(target->report, CURSOR_TEXT);
        return 0;
    }
    if (event->type != EVENT_BUTTON || event->button.state != KEY_PRESSED || event->button.button != BUTTON_LEFT)
        return 0;
    report_cursor(target->report, CURSOR_TEXT);
    const i64 x = target->view->pointer_canvas_x, y = target->view->pointer_canvas_y;
    TextTool &t = text_tool;
    if (t.open) {
        // Inside the box the caret goes to the line and place clicked.
        if (rect_contains(t.box, x, y) && current_face()) {
            const Span text = text_editor_span(&t.editor);
            i64 start = 0;
            const i64 line_height = outline_face_metrics(t.face).line_height;
            // Steps over one newline per line of height: at height 20, a click 45 pixels down
            // passes two lines. Below the last line it stops at that line.
            for (i64 line = floor_div(y - t.y, line_height); line > 0 && start < text.length; line--) {
                const i64 end = line_end(text, start);
                if (end >= text.length) break;
                start = end + 1;
            }
            // The distance from the box's origin becomes 1/64 pixel, the unit of the pen.
            set_caret(offset_on_line(t.face, text, start, (x - t.x) * 64));
            refresh_preview(target);
            return 0;
        }
        // A click outside only commits; it takes another click to open a new box.
        return text_tool_commit(target);
    }
    // Without a face nothing would show: no box takes the keys then.
    if (!current_face()) return 0;
    u32 effects = 0;
    // A floating selection is let go before the box opens, and its effects are returned even if
    // the opening fails.
    if (selection_floating(target->selection)) effects |= deselect(target);
    if (!open_box(target, x, y)) effects |= PAINT_REFUSED;
    return effects;
}
