// The tooltip's text, size and place for each kind of tooltip-list entry, and
// its painter. The read-out texts come from the registered hooks when it is
// shown; the painter only re-reads the colour-pick preview.
#include "ui/tooltip.h"

#include "ui/font.h"
#include "foundation/log.h"
#include "ui/layout.h"
#include "ui/hit_test.h"
#include "ui/render.h"
#include "ui/theme.h"
#include "ui/ui_hooks.h"
#include "ui/ui_scale.h"
#include "ui/ui_state_write.h"
#include "ui/widgets.h"

enum : i64 { TOOLTIP_TEXT_CAPACITY = 1024, POINTER_GAP = 10 };
// The colour square beside a picked colour's text.
static i64 preview_size(void) { return 32 * ui_scale(); }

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

static i64 clamped(i64 v, i64 size, i64 limit) {
    if (v + size > limit) v = limit - size;
    return v < 0 ? 0 : v;
}


Rect place_help_tooltip(i64 w, i64 h, Rect element, Rect popup, Rect root, i64 pointer_x, i64 pointer_y) {
    bool in_popup = popup.w > 0 && rects_meet(element, popup);
    Rect around = in_popup ? popup : element;
    const i64 gap = POINTER_GAP / 2 * ui_scale();
    Rect places[4] = {
        {element.x, around.y + around.h + gap, w, h},
        {element.x, around.y - gap - h, w, h},
        {around.x + around.w + gap, element.y, w, h},
        {around.x - gap - w, element.y, w, h},
    };
    for (Rect place : places) {
        // Below and above stay the side they were put on; they only slide along it.
        bool vertical = place.x == element.x;
        if (vertical && (place.y < root.y || place.y + h > root.y + root.h)) continue;
        if (!vertical && (place.x < root.x || place.x + w > root.x + root.w)) continue;
        place.x = clamped(place.x, w, root.x + root.w);
        place.y = clamped(place.y, h, root.y + root.h);
        if (rects_meet(place, element) || (popup.w > 0 && rects_meet(place, popup))) continue;
        if (rect_contains(place, pointer_x, pointer_y)) continue;
        return place;
    }
    return Rect{clamped(places[0].x, w, root.x + root.w), clamped(places[0].y, h, root.y + root.h), w, h};
}

static void size_node(UiNode *node, u8 kind) {
    TextSize text = measure_text(&font_bold, tooltip_text());
    node->w = node->padding[SIDE_LEFT] + node->padding[SIDE_RIGHT];
    node->h = node->padding[SIDE_TOP] + node->padding[SIDE_BOTTOM];
    if (kind == TOOLTIP_KIND_COLOR_PICK) {
        node->w += text.width + 2 * font_bold.space_width + preview_size();
        node->h = node->h + text.height > preview_size() ? node->h + text.height : preview_size();
    } else {
        node->w += text.width;
        node->h += text.height;
    }
}

static Rect visible_popup(void) {
    u32 popup = interaction.open_popup;
    if (!popup || popup >= ui_node_count() || (ui_node(popup)->flags_a & NODE_A_DISABLED)) return Rect{0, 0, 0, 0};
    return node_rect(ui_node(popup));
}

// The root fills the client area once laid out.
static void place_node(UiNode *node, const TooltipKind *kind, i64 x, i64 y) {
    const UiNode *root = ui_node(0);
    if (kind->beside_pointer) {
        node->x = place_beside(x, node->w, root->w);
        node->y = place_beside(y, node->h, root->h);
        return;
    }
    u32 element = ui_state()->tooltip.help_node;
    Rect around = element && element < ui_node_count() ? node_rect(ui_node(element)) : Rect{x, y, 0, 0};
    Rect place = place_help_tooltip(node->w, node->h, around, visible_popup(), node_rect(root),
                                    interaction.pointer_window[0], interaction.pointer_window[1]);
    node->x = place.x;
    node->y = place.y;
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
    // A read-out, or nothing, belongs to no element.
    if (!kind || kind->beside_pointer) t->help_node = 0;
    if (!kind || !kind->fill(&t->text, entry)) {
        node->flags_a |= NODE_A_DISABLED;
        return;
    }
    node->flags_a &= u8(~NODE_A_DISABLED);
    size_node(node, entry.kind);
    place_node(node, kind, x, y);
    mark_node_dirty(node_index);
    if (ui_debug_wants(SPAN_LITERAL("layout")))
        log_message("tooltip %u %lld %lld %lld %lld\n", (unsigned)index, (long long)node->x, (long long)node->y,
                    (long long)node->w, (long long)node->h);
}

// A moment after one help text went, the next comes at once: the user is
// reading along the tool bar.
enum : i64 { HELP_GRACE_US = 800000 };

// A help text (not a read-out) is shown, whoever showed it.
static bool help_text_up(void) {
    u8 current = ui_state()->tooltip.current;
    u32 node = ui_find(ElementId::TOOLTIP);
    if (!current || !node || (ui_node(node)->flags_a & NODE_A_DISABLED)) return false;
    const TooltipKind *kind = kind_of(ui_tooltip(current).kind);
    return kind && !kind->beside_pointer;
}

static void show_help(u8 index, u32 element) {
    TooltipState *t = &ui_state_write()->tooltip;
    t->pending = 0;
    t->help_node = element;
    const UiNode *node = ui_node(element);
    show_tooltip(index, node->x, node->y, false);
}

static void hide_help(i64 now_us) {
    TooltipState *t = &ui_state_write()->tooltip;
    if (help_text_up()) t->help_gone_us = now_us;
    t->help_node = 0;
    show_tooltip(0, 0, 0, false);
}

void refresh_help_tooltip(void) {
    if (help_text_up()) show_tooltip(ui_state()->tooltip.current, 0, 0, true);
}

void update_hover_tooltip(u32 tooltip_node, i64 now_us) {
    TooltipState *t = &ui_state_write()->tooltip;
    u8 index = tooltip_node && tooltip_node < ui_node_count() ? ui_node(tooltip_node)->tooltip : 0;
    if (index && index == t->current && help_text_up()) return;
    if (!index) {
        // Read-outs go too: the canvas shows its own again on this same move.
        t->pending = 0;
        hide_help(now_us);
        return;
    }
    bool at_once = g_theme.tooltip_delay_ms <= 0 || help_text_up() ||
                   (t->help_gone_us && now_us - t->help_gone_us < HELP_GRACE_US);
    if (help_text_up()) hide_help(now_us);
    if (at_once) {
        show_help(index, tooltip_node);
        return;
    }
    t->pending = index;
    t->pending_node = tooltip_node;
    t->rest_since_us = now_us;
}

// An element is gone when it, or a node above it, is hidden, or another tree
// was built in its place.
static bool element_still_there(u32 node, u8 index) {
    if (!node || node >= ui_node_count() || ui_node(node)->tooltip != index) return false;
    for (u32 n = node; n; n = ui_node(n)->parent)
        if (ui_node(n)->flags_a & NODE_A_DISABLED) return false;
    return true;
}

i64 ui_tooltip_tick(i64 now_us) {
    TooltipState *t = &ui_state_write()->tooltip;
    if (t->help_node && t->current && !element_still_there(t->help_node, t->current)) hide_help(now_us);
    if (!t->pending) return -1;
    if (!element_still_there(t->pending_node, t->pending)) {
        t->pending = 0;
        return -1;
    }
    i64 due = t->rest_since_us + g_theme.tooltip_delay_ms * 1000;
    if (now_us < due) return due;
    show_help(t->pending, t->pending_node);
    return -1;
}

// ---------------------------------------------------------------- drawing

static void draw_preview(Rect clip, i64 x, i64 y) {
    Surface *s = widget_surface();
    const UiHookSlot<UiPixelSource> &source = ui_hooks()->pick_preview;
    u32 pixel = source.call ? source.call(source.user) : 0;
    Rect square = {x, y, preview_size(), preview_size()};
    const i64 l = ui_scale();
    if ((pixel >> 24) != 255) fill_checker(s, clip, square, 8 * l);
    fill_rect(s, clip, square, pixel);
    draw_border(s, clip, square, l, 0x64000000);
    draw_border(s, clip, Rect{x + l, y + l, preview_size() - 2 * l, preview_size() - 2 * l}, l, 0xAAFFFFFF);
}

void draw_tooltip(const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.tooltip_bg);
    u8 current = current_tooltip();
    u8 kind = ui_tooltip(current).kind;
    if (current == 0 || !kind_of(kind)) return;
    i64 x = node->x + node->padding[SIDE_LEFT], y = node->y + node->padding[SIDE_TOP];
    if (kind == TOOLTIP_KIND_COLOR_PICK) {
        draw_preview(clip, x, y);
        x += preview_size() + 2 * font_bold.space_width;
    }
    draw_text(widget_surface(), clip, &font_bold, i32(x), i32(y), 1, tooltip_text());
}
