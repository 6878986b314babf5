// The repaint of one turn: the dirty rectangles are clipped and merged, then
// each is cleared, has every interface node that meets it drawn over it layer
// by layer, and is copied to the window whole.
#include "repaint.h"

#include "app/canvas_controller.h"
#include "paint/canvas.h"
#include "paint/paint_document.h"
#include "paint/undo.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/render.h"
#include "ui/theme.h"
#include "ui/widgets.h"

// The canvas view's geometry follows the CANVAS node, which layout may have moved.
static void update_canvas_geometry(void) {
    const UiNode *canvas = ui_find_node(ElementId::CANVAS);
    if (canvas) update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, node_rect(canvas));
}

static bool shown_with_ancestors(u32 index) {
    for (u32 k = index; k; k = ui_node(k)->parent)
        if (ui_node(k)->flags_a & NODE_A_DISABLED) return false;
    return true;
}

// The canvas paints its whole node itself, so clearing under it would be wasted;
// a hidden canvas paints nothing and is cleared like any other area.
static Rect canvas_area(void) {
    u32 index = ui_find(ElementId::CANVAS);
    if (!index || !shown_with_ancestors(index)) return Rect{0, 0, 0, 0};
    return node_rect(ui_node(index));
}

static void store_rect(Surface *s, Rect r, u32 colour) {
    Rect area = clip_to_surface(s, r, r);
    u32 *row = s->pixels + (area.y * s->width + area.x);
    for (i64 y = 0; y < area.h; y++, row += s->width) store_span(row, area.w, colour);
}

static i64 larger(i64 a, i64 b) { return a > b ? a : b; }
static i64 smaller(i64 a, i64 b) { return a < b ? a : b; }

// The bands of r above, left of, right of and below the canvas.
static void clear_around_canvas(Surface *s, Rect r, Rect canvas, u32 colour) {
    if (!rects_meet(r, canvas)) {
        store_rect(s, r, colour);
        return;
    }
    i64 top = larger(r.y, canvas.y), bottom = smaller(r.y + r.h, canvas.y + canvas.h);
    i64 left = larger(r.x, canvas.x), right = smaller(r.x + r.w, canvas.x + canvas.w);
    store_rect(s, Rect{r.x, r.y, r.w, top - r.y}, colour);
    store_rect(s, Rect{r.x, top, left - r.x, bottom - top}, colour);
    store_rect(s, Rect{right, top, r.x + r.w - right, bottom - top}, colour);
    store_rect(s, Rect{r.x, bottom, r.w, r.y + r.h - bottom}, colour);
}

// Layers in increasing order, each in node order; a hidden node or one that
// misses r takes its subtree with it. The root is never drawn.
static void draw_nodes(Rect r) {
    i64 count = ui_node_count();
    for (i64 layer = 0, last_layer = 0; layer <= last_layer; layer++) {
        for (i64 i = 1; i < count;) {
            const UiNode *node = ui_node(i);
            if ((node->flags_a & NODE_A_DISABLED) || !rects_meet(node_rect(node), r)) {
                i = ui_subtree_end(i);
                continue;
            }
            if (node->layer == layer) draw_node(u32(i), node, r);
            else if (node->layer > last_layer) last_layer = node->layer;
            i++;
        }
    }
}

static void repaint_rect(WindowRecord *window, Rect r) {
    ui_layout_if_needed(window->client_width, window->client_height);
    if (r.w <= 0 || r.h <= 0) return;
    clear_around_canvas(widget_surface(), r, canvas_area(), g_theme.base);
    draw_nodes(r);
    platform_present_rect(window, r.x, r.y, r.w, r.h);
}

// The undo and redo buttons look unavailable while there is nothing to undo
// or redo; any step of any tool can change that, so the turn's end looks.
static void follow_history_buttons(void) {
    static bool undo_shown = false, redo_shown = false;
    bool undo = undo_available(&g_canvas), redo = redo_available(&g_canvas);
    if (undo != undo_shown) mark_element_dirty(ElementId::BUTTON_UNDO);
    if (redo != redo_shown) mark_element_dirty(ElementId::BUTTON_REDO);
    undo_shown = undo;
    redo_shown = redo;
}

void repaint(WindowRecord *window) {
    follow_history_buttons();
    DynArray *list = dirty_list();
    if (pending_preview_rect.w != 0) {
        Rect preview = ui_take_pending_preview_rect();
        dynarray_push(list, sizeof(Rect), &preview);
    }
    update_canvas_geometry();
    if (list->length == 0) return;
    bool drawable = window && (window->flags & WINDOW_ALIVE) && window->back_buffer.pixels;
    if (drawable) {
        ui_set_widget_target(surface_of(&window->back_buffer), window);
        clip_dirty_rects(list, window->back_buffer.width, window->back_buffer.height);
        merge_dirty_rects(list);
        for (i64 i = 0; i < list->length; i++) {
            Rect d = *dynarray_at<Rect>(list, i);
            repaint_rect(window, Rect{d.x, d.y, d.w, d.h});
        }
    }
    list->length = 0;
}
