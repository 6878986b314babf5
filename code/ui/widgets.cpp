// draw_node and the painters of the simple classes (boxes, bars, labels), and
// the active-state rules that toggles, checkboxes and the input handling read.
#include "ui/widgets.h"

#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/icons.h"
#include "ui/input_state.h"
#include "ui/theme.h"
#include "ui/ui_hooks.h"
#include "ui/ui_scale.h"
#include "ui/ui_state_write.h"

// Paints one node at a time onto the current target surface. draw_node uses the painter registered
// for the node's class, or else the entry in class_painters, and then lays the element's
// decoration over it. The painters of buttons, toggles and checkboxes ask is_element_active and
// is_element_enabled which look to show, and both consult the registered rules. The target has to
// be set first, since draw_node does nothing without pixels. An enabled state is read only while
// painting, so ui_follow_enabled_states watches for changed answers and marks those nodes dirty.
void ui_set_widget_target(Surface surface, const WindowRecord *window) {
    ui_state_write()->widget_target = WidgetTarget{surface, window};
}

// The pointer leads into the state record itself, so after the next ui_set_widget_target it shows
// the new surface.
Surface *widget_surface(void) { return &ui_state_write()->widget_target.surface; }

void ui_set_pending_preview_rect(Rect r) { ui_state_write()->pending_preview_rect = r; }

Rect ui_take_pending_preview_rect(void) {
    // The copy has to come first: pending_preview_rect is a view of the very field the next line
    // empties. Emptying it means a rect is handed out once.
    Rect r = pending_preview_rect;
    ui_state_write()->pending_preview_rect = Rect{0, 0, 0, 0};
    return r;
}

Rect node_inner_rect(const UiNode *node) {
    const u16 *p = node->padding;
    return Rect{node->x + p[SIDE_LEFT], node->y + p[SIDE_TOP], node->w - p[SIDE_LEFT] - p[SIDE_RIGHT],
                node->h - p[SIDE_TOP] - p[SIDE_BOTTOM]};
}

// Text starts at the padded corner, while an icon is centred in the padded box. A node with both
// gets the icon drawn over the text; 0 in either field means there is none.
void draw_label(const UiNode *node, Rect clip, f32 opacity) {
    if (node->text) {
        draw_text(widget_surface(), clip, &font_bold, i32(node->x + node->padding[SIDE_LEFT]),
                  i32(node->y + node->padding[SIDE_TOP]), opacity, ui_text(node->text));
    }
    if (node->icon) {
        const IconEntry *icon = icon_entry(node->icon);
        Rect inner = node_inner_rect(node);
        // The icon's cell is centred, not its visible part, and the offset then places that part
        // within the cell. With 40 pixels of room and a cell of 24 at scale 2, ui_half(16) gives
        // 8.
        i64 x = inner.x + ui_half(inner.w - icon->cell_w) + icon->offset_x;
        i64 y = inner.y + ui_half(inner.h - icon->cell_h) + icon->offset_y;
        Rect source = {icon->source_x, icon->source_y, icon->source_w, icon->source_h};
        blit_image_faded(widget_surface(), clip, &icon_atlas, source, x, y, opacity);
    }
}

// ---------------------------------------------------------------- active state

static bool always_on_top(const UiNode *) {
    const WindowRecord *window = widget_target.window;
    // A target without a window shows the toggle as off.
    return window && (window->flags & WINDOW_ALWAYS_ON_TOP);
}
static bool main_menu_open(const UiNode *) {
    const UiNode *popup = ui_find_node(ElementId::MAIN_MENU_POPUP);
    // The pop-up's own disabled flag decides, so the toggle needs no state of its own; a tree
    // without the pop-up counts as closed.
    return popup && !(popup->flags_a & NODE_A_DISABLED);
}

struct ActiveRule {
    u8 element_id;
    bool (*active)(const UiNode *node);
};

static const ActiveRule active_rules[] = {
    {ElementId::WINDOW_ALWAYS_ON_TOP, always_on_top},
    {ElementId::MAIN_MENU_TOGGLE, main_menu_open},
};

bool is_element_active(i64 index) {
    if (index < 0 || index >= ui_node_count()) return false;
    const UiNode *node = ui_node(index);
    u8 id = node->element_id;
    if (id >= ElementId::COUNT) return false;
    const UiHookSlot<UiActiveRule> &registered = ui_hooks()->active_rules[id];
    // A registered rule replaces the built-in one for its id; the two answers are not combined.
    if (registered.call) return registered.call(registered.user, node);
    // A shortcut past the table, which holds only while MAIN_MENU_TOGGLE is the highest id in
    // active_rules. A rule added for a higher id would not be reached unless this bound moves with
    // it.
    if (id > ElementId::MAIN_MENU_TOGGLE) return false;
    for (const ActiveRule &rule : active_rules)
        if (rule.element_id == id) return rule.active(node);
    return false;
}

bool is_element_enabled(i64 index) {
    if (index < 0 || index >= ui_node_count()) return false;
    u8 id = ui_node(index)->element_id;
    // An element without a rule can act, so an id outside the table counts as enabled, while
    // is_element_active answers false for it. An index outside the tree gets false from both.
    if (id >= ElementId::COUNT) return true;
    const UiHookSlot<UiActiveRule> &registered = ui_hooks()->enabled_rules[id];
    return !registered.call || registered.call(registered.user, ui_node(index));
}

void ui_follow_enabled_states(void) {
    // shown starts out false, which would look like "seen disabled", so known records whether
    // there was an earlier answer at all. The first sighting therefore marks the node dirty
    // whatever the answer is.
    static bool known[ElementId::COUNT], shown[ElementId::COUNT];
    // COUNT has to stay below 256, or the u8 counter would wrap to 0 and the loop would not end.
    for (u8 id = 0; id < ElementId::COUNT; id++) {
        if (!ui_hooks()->enabled_rules[id].call) continue;
        u32 n = ui_find(id);
        // 0 is taken as "not in the tree". The remembered answer is kept and compared again when
        // the element returns.
        if (!n) continue;
        bool enabled = is_element_enabled(n);
        if (known[id] && shown[id] == enabled) continue;
        known[id] = true;
        shown[id] = enabled;
        mark_node_dirty(n);
    }
}

// ---------------------------------------------------------------- class painters

// Four looks that read apart at a glance: normal (full label, quiet box),
// hovered (a light lift), active (a selected tool, a pressed or checked
// toggle: the strong fill) and disabled (faded label, no hover), so that
// only what cannot act now looks faded.
static bool is_hovered(u32 index) { return interaction.hovered == index && index != 0 && is_element_enabled(index); }

static f32 label_opacity(u32 index) { return is_element_enabled(index) ? 1.0f : g_theme.inactive_icon_fade; }

// The pressed look needs the button still held on this node; a button with an
// active rule (an open pop-up's) shows it as a pressed toggle would.
static void draw_button(u32 index, const UiNode *node, Rect clip) {
    bool hovered = is_hovered(index);
    // Because hovered is part of it, dragging off the button with the mouse button still held
    // drops the pressed look, and a disabled button does not show it.
    bool pressed = hovered && interaction.pressed == index && input_held(INPUT_LEFT_BUTTON);
    bool active = pressed || is_element_active(index);
    draw_box(widget_surface(), clip, &box_styles[BOX_BUTTON], node_rect(node), hovered && !active, active);
    draw_label(node, clip, label_opacity(index));
}

static void draw_toggle(u32 index, const UiNode *node, Rect clip) {
    bool active = is_element_active(index);
    draw_box(widget_surface(), clip, &box_styles[BOX_TOGGLE], node_rect(node), is_hovered(index), active);
    draw_label(node, clip, label_opacity(index));
}

// Centres the visible part of the icon and leaves out the cell and offsets that draw_label uses.
static void blit_centred_icon(Rect clip, u8 icon_name, Rect box, f32 opacity) {
    const IconEntry *icon = icon_entry(icon_name);
    Rect source = {icon->source_x, icon->source_y, icon->source_w, icon->source_h};
    i64 x = box.x + ui_half(box.w - source.w), y = box.y + ui_half(box.h - source.h);
    blit_image_faded(widget_surface(), clip, &icon_atlas, source, x, y, opacity);
}

// The box sits at the node's own corner, sized from the font so it matches the text.
static void draw_checkbox(u32 index, const UiNode *node, Rect clip) {
    i64 line = font_bold.line_height;
    // A line height of 18 at scale 1 gives a box of 24; 36 at scale 2 gives 48, the same box
    // doubled.
    i64 s = ui_fraction(line, 1.35f);
    Rect box = {node->x, node->y, s, s};
    bool active = is_element_active(index);
    draw_box(widget_surface(), clip, &box_styles[BOX_TOGGLE], box, is_hovered(index), active);
    if (active) blit_centred_icon(clip, IconName::CHECKBOX_ON, box, 1);
    else blit_centred_icon(clip, IconName::CHECKBOX_OFF, box, 0.6f);
    if (!node->text) return;
    i64 x = node->x + node->padding[SIDE_LEFT] + s + ui_fraction(font_bold.largest_glyph_width, 0.8f);
    // The extra interface pixel rounds an odd difference up: at scale 1 a line of 17 has a box of
    // 22, and (5 + 1) / 2 moves the text down 3 rather than 2.
    i64 y = node->y + node->padding[SIDE_TOP] + (s > line ? ui_half(s - line + ui_scale()) : 0);
    draw_text(widget_surface(), clip, &font_bold, i32(x), i32(y), active ? 1.0f : 0.6f, ui_text(node->text));
}

static void draw_top_info(u32, const UiNode *node, Rect clip) {
    draw_box(widget_surface(), clip, &box_styles[BOX_INFO], node_rect(node), false, false);
    draw_label(node, clip, 1);
}

static void draw_popup_section(u32, const UiNode *node, Rect clip) {
    draw_border(widget_surface(), clip, node_rect(node), ui_scale(), 0x64000000);
}

static void draw_top_bar(u32, const UiNode *node, Rect clip) {
    Rect r = node_rect(node);
    const i64 line = ui_scale();
    fill_vertical_gradient(widget_surface(), clip, r, r.y, r.y + r.h - 1, g_theme.topbar1, g_theme.topbar2);
    // The edge lines come after the gradient because they cover its top and bottom rows.
    fill_rect(widget_surface(), clip, Rect{r.x, r.y, r.w, line}, g_theme.box_border);
    fill_rect(widget_surface(), clip, Rect{r.x, r.y + r.h - line, r.w, line}, g_theme.box_border);
}

static void draw_separator(u32, const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.box_border);
}

// Containers and plain labels; only the unsaved-changes warning has a frame.
static void draw_plain(u32, const UiNode *node, Rect clip) {
    if (node->element_id == ElementId::NOT_SAVED_WARNING)
        draw_box(widget_surface(), clip, &box_styles[BOX_WARNING], node_rect(node), false, false);
    draw_label(node, clip, 1);
}

// The layer above paints these from its own state, when it registered a painter.
static void draw_registered_only(u32, const UiNode *, Rect) {}

// Like UiPainter but without the user pointer, since the built-in painters read the interface
// state directly.
typedef void (*ClassPainter)(u32 index, const UiNode *node, Rect clip);

// Indexed by node class, so a new class needs its painter at the matching position. draw_node
// calls the entry without a null check, and a class with nothing to draw therefore gets an empty
// function.
static const ClassPainter class_painters[NodeClass::COUNT] = {
    draw_plain,                    // NONE
    draw_plain,                    // WINDOW_MOVE
    draw_plain,                    // WINDOW_SCALE_HANDLE
    draw_plain,                    // SCALE_HANDLE
    draw_plain,                    // POPUP
    draw_checkbox,                 // CHECKBOX
    draw_button,                   // BUTTON
    draw_toggle,                   // TOGGLE
    draw_input_field,              // INPUT
    draw_top_info,                 // TOP_INFO
    draw_popup_section,            // POPUP_SECT
    draw_plain,                    // TOP_BOX
    draw_top_bar,                  // TOP_BAR
    draw_separator,                // SEPARATOR
    draw_registered_only,          // GRADIENT
    draw_registered_only,          // SWATCH_LIST
    draw_registered_only,          // CANVAS
};

void draw_node(u32 index, const UiNode *node, Rect clip) {
    if (!widget_surface()->pixels) return;
    if (node->node_class < NodeClass::COUNT) {
        const UiHookSlot<UiPainter> &registered = ui_hooks()->class_painters[node->node_class];
        // The registered painter stands in for the built-in look and does not add to it; a hook
        // that should draw on top belongs among the decorations.
        if (registered.call) registered.call(registered.user, index, node, clip);
        else class_painters[node->node_class](index, node, clip);
    }
    // Last, so that it lies over the class's look; it also runs for a node whose class is out of
    // range.
    draw_element_decoration(index, node, clip);
}
