// The tooltip's text, size and place for each kind of tooltip-list entry, and
// its painter. The read-out texts come from the registered hooks when it is
// shown; the painter only re-reads the colour-pick preview.
#include "ui/tooltip.h"

#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/render.h"
#include "ui/theme.h"
#include "ui/ui_hooks.h"
#include "ui/ui_state_write.h"
#include "ui/widgets.h"

enum : i64 { TOOLTIP_TEXT_CAPACITY = 1024, PREVIEW_SIZE = 32, POINTER_GAP = 10 };

u8 current_tooltip(void) { return ui_state()->tooltip.current; }
Span tooltip_text(void) {
    const StrBuf &text = ui_state()->tooltip.text;
    return text.data ? strbuf_span(&text) : Span{0, ""};
}

// ---------------------------------------------------------------- the kinds

// The read-outs show the layer above's state; without its text there is nothing to show.
static bool readout_text(StrBuf *text, TooltipEntry entry) {
    const UiHookSlot<UiReadoutText> &slot = ui_hooks()->readouts[entry.kind];
    return slot.call && slot.call(slot.user, text);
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
    {TOOLTIP_KIND_COLOR_PICK, readout_text, true},
    {TOOLTIP_KIND_SELECT_RECT, readout_text, true},
    {TOOLTIP_KIND_RESIZE, readout_text, true},
    {TOOLTIP_KIND_SWATCH, readout_text, false},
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
    TextSize text = measure_text(&font_bold, tooltip_text());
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
    TooltipState *t = &ui_state_write()->tooltip;
    if (!force && index == t->current) return;
    t->current = index;
    u32 node_index = ui_find(ElementId::TOOLTIP);
    if (!node_index) return;
    UiNode *node = ui_node(node_index);
    if (!(node->flags_a & NODE_A_DISABLED)) mark_node_dirty(node_index);
    if (!t->text.data) t->text = strbuf_create(TOOLTIP_TEXT_CAPACITY);
    t->text.length = 0;
    if (t->text.data) t->text.data[0] = 0;
    TooltipEntry entry = ui_tooltip(index);
    const TooltipKind *kind = index ? kind_of(entry.kind) : nullptr;
    if (!kind || !kind->fill(&t->text, entry)) {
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
    const UiHookSlot<UiPixelSource> &source = ui_hooks()->pick_preview;
    u32 pixel = source.call ? source.call(source.user) : 0;
    Rect square = {x, y, PREVIEW_SIZE, PREVIEW_SIZE};
    if ((pixel >> 24) != 255) fill_checker(s, clip, square, 8);
    fill_rect(s, clip, square, pixel);
    draw_outline(s, clip, square, 0x64000000);
    draw_outline(s, clip, Rect{x + 1, y + 1, PREVIEW_SIZE - 2, PREVIEW_SIZE - 2}, 0xAAFFFFFF);
}

void draw_tooltip(const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.tooltip_bg);
    u8 current = current_tooltip();
    u8 kind = ui_tooltip(current).kind;
    if (current == 0 || !kind_of(kind)) return;
    i64 x = node->x + node->padding[SIDE_LEFT], y = node->y + node->padding[SIDE_TOP];
    if (kind == TOOLTIP_KIND_COLOR_PICK) {
        draw_preview(clip, x, y);
        x += PREVIEW_SIZE + 2 * font_bold.space_width;
    }
    draw_text(widget_surface(), clip, &font_bold, i32(x), i32(y), 1, tooltip_text());
}
