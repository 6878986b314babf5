// The tooltip's text, size and place for each kind of tooltip-list entry, and
// its painter. It reads the program state (canvas, selection drag, swatches)
// when it is shown; the painter only re-reads the colour under the pointer.
#include "ui/tooltip.h"

#include <cstdarg>

#include "foundation/log.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/selection_state.h"
#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/render.h"
#include "ui/theme.h"
#include "ui/widgets.h"

struct TooltipState {
    u8 current;   // the index last shown
    StrBuf text;  // made on first use, refilled by every show
};

static TooltipState g_tooltip;

enum : i64 { TOOLTIP_TEXT_CAPACITY = 1024, PREVIEW_SIZE = 32, POINTER_GAP = 10 };

u8 current_tooltip(void) { return g_tooltip.current; }
Span tooltip_text(void) { return g_tooltip.text.data ? strbuf_span(&g_tooltip.text) : Span{0, ""}; }

// ---------------------------------------------------------------- texts

// Appends to a fixed buffer, cutting what does not fit; the buffer stays terminated.
struct TextWriter {
    char *buffer;
    i64 capacity;
    i64 length;
};

static void put(TextWriter *w, const char *format, ...) PRINTF_LIKE(2, 3);
static void put(TextWriter *w, const char *format, ...) {
    if (w->length >= w->capacity - 1) return;
    va_list args;
    va_start(args, format);
    i64 n = format_text_v(w->buffer + w->length, w->capacity - w->length, format, args);
    va_end(args);
    w->length = n < w->capacity - w->length ? w->length + n : w->capacity - 1;
}

// Exact float equality on purpose: only a swatch made from this very pixel
// matches, as the colour picker's question is "is this colour in my palette?".
static bool find_swatch(u32 p, i32 *column, i32 *row) {
    const f32 scale = BYTE_TO_UNIT;
    Colour want = {f32((p >> 16) & 0xFF) * scale, f32((p >> 8) & 0xFF) * scale, f32(p & 0xFF) * scale,
                   f32(p >> 24) * scale};
    for (i32 r = 0; r < g_swatches.rows; r++)
        for (i32 c = 0; c < g_swatches.columns; c++) {
            const Colour *s = swatch_at(&g_swatches, c, r);
            if (s && s->r == want.r && s->g == want.g && s->b == want.b && s->a == want.a) {
                *column = c, *row = r;
                return true;
            }
        }
    return false;
}

i64 format_color_info(u32 pixel, bool with_position, char *buffer, i64 capacity) {
    if (capacity <= 0) return 0;
    TextWriter w = {buffer, capacity, 0};
    buffer[0] = 0;
    u32 r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF, a = pixel >> 24;
    if (a == 255) put(&w, "RGB:  %u, %u, %u\nHex:  #%02x%02x%02x", r, g, b, r, g, b);
    else put(&w, "RGBA: %u, %u, %u, %u\nHex:  #%02x%02x%02x%02x", r, g, b, a, r, g, b, a);
    if (!with_position) return w.length;
    i32 column = 0, row = 0;
    if (find_swatch(pixel, &column, &row)) put(&w, "\nSwatch: %d,%d", column + 1, row + 1);
    else put(&w, "\nSwatch: no swatch for this color.");
    put(&w, "\nPosition: %lld, %lld", (long long)interaction.pointer_canvas[0],
        (long long)interaction.pointer_canvas[1]);
    return w.length;
}

static i64 decimal_width(i64 v) { return format_text(nullptr, 0, "%lld", (long long)v); }
static i64 at_least_zero(i64 v) { return v < 0 ? 0 : v; }
static int spaces_for(i64 pad) { return int(pad > 12 ? 12 : pad); }

// Sums wrap instead of overflowing: margins come from a drag of any length.
static i64 sum(i64 a, i64 b, i64 c) { return i64(u64(a) + u64(b) + u64(c)); }

i64 format_resize_readout(i64 width, i64 height, const i64 margins[4], char *buffer, i64 capacity) {
    if (capacity <= 0) return 0;
    static const char spaces[] = "            ";  // 12: the widest indent written
    i64 top = margins[0], bottom = margins[1], left = margins[2], right = margins[3];
    // Left is indented to end under right's width; c is the middle of the gap.
    i64 pad2 = at_least_zero(decimal_width(right) - decimal_width(left));
    i64 c = pad2 + decimal_width(left) + 2;
    i64 pad1 = at_least_zero(c - decimal_width(top) / 2), pad3 = at_least_zero(c - decimal_width(bottom) / 2);
    TextWriter w = {buffer, capacity, 0};
    put(&w, "%lld, %lld -> %lld, %lld\n\n%.*s%lld\n%.*s%lld    %lld\n%.*s%lld", (long long)width, (long long)height,
        (long long)sum(width, left, right), (long long)sum(height, top, bottom), spaces_for(pad1), spaces,
        (long long)top, spaces_for(pad2), spaces, (long long)left, (long long)right, spaces_for(pad3), spaces,
        (long long)bottom);
    return w.length;
}

u32 canvas_pixel_under_pointer(void) {
    const Image &image = g_canvas.image;
    i64 x = interaction.pointer_canvas[0], y = interaction.pointer_canvas[1];
    if (!image.pixels || x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    if (u64(y) * u64(image.width) + u64(x) >= image.capacity / 4) return 0;
    return ((const u32 *)image.pixels)[y * image.width + x];
}

// ---------------------------------------------------------------- the kinds

static const char SWATCH_HELP[] =
    "Color swatches.\nLeft click to select Color1, right click to select Color2.\n"
    "Hold CTRL to overwrite the swatch with the active color.\n\n";

static void append(StrBuf *text, const char *bytes, i64 length) { strbuf_append_bytes(text, length, bytes); }

static bool colour_pick_text(StrBuf *text, TooltipEntry) {
    char info[COLOR_INFO_CAPACITY];
    append(text, info, format_color_info(canvas_pixel_under_pointer(), true, info, sizeof info));
    return true;
}

static bool select_rect_text(StrBuf *text, TooltipEntry) {
    const Rect &r = g_selection.drag;
    char line[SELECT_READOUT_CAPACITY];
    TextWriter w = {line, sizeof line, 0};
    put(&w, "Pos: %lld, %lld\nSize: %lld, %lld", (long long)r.x, (long long)r.y, (long long)r.w, (long long)r.h);
    append(text, line, w.length);
    return true;
}

static bool resize_text(StrBuf *text, TooltipEntry) {
    char lines[RESIZE_READOUT_CAPACITY];
    i64 n = format_resize_readout(g_canvas.image.width, g_canvas.image.height, g_selection.pending_margins, lines,
                                  sizeof lines);
    append(text, lines, n);
    return true;
}

static bool swatch_text(StrBuf *text, TooltipEntry) {
    const Colour *hovered = swatch_at(&g_swatches, g_swatches.hovered_column, g_swatches.hovered_row);
    char info[COLOR_INFO_CAPACITY];
    i64 n = format_color_info(hovered ? color_to_pixel(*hovered) : 0, false, info, sizeof info);
    append(text, SWATCH_HELP, sizeof SWATCH_HELP - 1);
    append(text, info, n);
    return true;
}

// An empty help text would show an empty box; the tooltip stays hidden instead.
static bool fixed_text(StrBuf *text, TooltipEntry entry) {
    Span s = ui_text(entry.text);
    if (s.length <= 0) return false;
    strbuf_append_span(text, s);
    return true;
}

struct TooltipKind {
    u8 kind;
    bool (*fill)(StrBuf *text, TooltipEntry entry);  // false: nothing to show
    bool beside_pointer;  // a read-out following the pointer, not a help text
};

static const TooltipKind tooltip_kinds[] = {
    {TOOLTIP_KIND_COLOR_PICK, colour_pick_text, true},
    {TOOLTIP_KIND_SELECT_RECT, select_rect_text, true},
    {TOOLTIP_KIND_RESIZE, resize_text, true},
    {TOOLTIP_KIND_SWATCH, swatch_text, false},
    {TOOLTIP_KIND_TEXT, fixed_text, false},
};

static const TooltipKind *kind_of(u8 kind) {
    for (const TooltipKind &k : tooltip_kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// ---------------------------------------------------------------- showing

static i64 place_beside(i64 p, i64 size, i64 limit) {
    i64 v = p + size + POINTER_GAP > limit ? limit - size : p + POINTER_GAP;
    return v < 0 ? 0 : v;
}

static i64 place_at(i64 p, i64 size, i64 limit, i64 floor) {
    i64 v = p + size > limit ? limit - size : p;
    return v < floor ? floor : v;
}

static void size_node(UiNode *node, u8 kind) {
    TextSize text = measure_text(&font_bold, strbuf_span(&g_tooltip.text));
    node->w = node->padding[SIDE_LEFT] + node->padding[SIDE_RIGHT];
    node->h = node->padding[SIDE_TOP] + node->padding[SIDE_BOTTOM];
    if (kind == TOOLTIP_KIND_COLOR_PICK) {
        node->w += text.width + 2 * font_bold.space_width + PREVIEW_SIZE;
        node->h = node->h + text.height > PREVIEW_SIZE ? node->h + text.height : PREVIEW_SIZE;
    } else {
        node->w += text.width;
        node->h += text.height;
    }
}

// The root fills the client area once laid out; help texts stay off the
// tool bars left of and above the canvas.
static void place_node(UiNode *node, const TooltipKind *kind, i64 x, i64 y) {
    const UiNode *root = ui_node(0);
    if (kind->beside_pointer) {
        node->x = place_beside(x, node->w, root->w);
        node->y = place_beside(y, node->h, root->h);
        return;
    }
    const UiNode *canvas = ui_find_node(ElementId::CANVAS);
    node->x = place_at(x, node->w, root->w, canvas ? canvas->x : 0);
    node->y = place_at(y, node->h, root->h, canvas ? canvas->y : 0);
}

void show_tooltip(u8 index, i64 x, i64 y, bool force) {
    if (!force && index == g_tooltip.current) return;
    g_tooltip.current = index;
    u32 node_index = ui_find(ElementId::TOOLTIP);
    if (!node_index) return;
    UiNode *node = ui_node(node_index);
    if (!(node->flags_a & NODE_A_DISABLED)) mark_node_dirty(node_index);
    if (!g_tooltip.text.data) g_tooltip.text = strbuf_create(TOOLTIP_TEXT_CAPACITY);
    g_tooltip.text.length = 0;
    if (g_tooltip.text.data) g_tooltip.text.data[0] = 0;
    TooltipEntry entry = ui_tooltip(index);
    const TooltipKind *kind = index ? kind_of(entry.kind) : nullptr;
    if (!kind || !kind->fill(&g_tooltip.text, entry)) {
        node->flags_a |= NODE_A_DISABLED;
        return;
    }
    node->flags_a &= u8(~NODE_A_DISABLED);
    size_node(node, entry.kind);
    place_node(node, kind, x, y);
    mark_node_dirty(node_index);
}

void update_hover_tooltip(u32 tooltip_node, Rect rect) {
    u8 index = tooltip_node && tooltip_node < ui_node_count() ? ui_node(tooltip_node)->tooltip : 0;
    show_tooltip(index, rect.x, rect.y, false);
}

// ---------------------------------------------------------------- drawing

static void draw_preview(Rect clip, i64 x, i64 y) {
    Surface *s = widget_surface();
    u32 pixel = canvas_pixel_under_pointer();
    Rect square = {x, y, PREVIEW_SIZE, PREVIEW_SIZE};
    if ((pixel >> 24) != 255) fill_checker(s, clip, square, 8);
    fill_rect(s, clip, square, pixel);
    draw_outline(s, clip, square, 0x64000000);
    draw_outline(s, clip, Rect{x + 1, y + 1, PREVIEW_SIZE - 2, PREVIEW_SIZE - 2}, 0xAAFFFFFF);
}

void draw_tooltip(const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.tooltip_bg);
    u8 kind = ui_tooltip(g_tooltip.current).kind;
    if (g_tooltip.current == 0 || !kind_of(kind)) return;
    i64 x = node->x + node->padding[SIDE_LEFT], y = node->y + node->padding[SIDE_TOP];
    if (kind == TOOLTIP_KIND_COLOR_PICK) {
        draw_preview(clip, x, y);
        x += PREVIEW_SIZE + 2 * font_bold.space_width;
    }
    draw_text(widget_surface(), clip, &font_bold, i32(x), i32(y), 1, tooltip_text());
}
