// First layout pass: each container flows its children into rows, wrapping
// when the next child does not fit, with collapsing margins between
// neighbours, forced breaks and centring or filling on the row.
#include "ui/layout.h"

#include "foundation/log.h"
#include "platform/platform.h"
#include "ui/layout_tree.h"
#include "ui/node.h"
#include "ui/ui_scale.h"
#include "ui/ui_state_write.h"

void move_subtree(u32 index, i64 dx, i64 dy) {
    if (dx == 0 && dy == 0) return;
    i64 count = ui_node_count();
    u8 depth = ui_node(index)->depth;
    i64 k = index;
    while (k < count) {
        UiNode *node = ui_node(k);
        if (k != index && node->depth <= depth) break;
        bool untouched = (node->flags_a & NODE_A_DISABLED) || node->element_id == ElementId::TOOLTIP;
        if (untouched && k != index) {
            u8 skip_depth = node->depth;  // jump over the hidden subtree
            for (k++; k < count && ui_node(k)->depth > skip_depth; k++) {}
            continue;
        }
        node->x += dx;
        node->y += dy;
        k++;
    }
}

// The running state of one container's flow.
struct Flow {
    i64 origin_x, origin_y;
    i64 room_w, room_h;
    i64 cursor_x, row_top, row_height;
    i64 items, stretchers, previous_right_margin, rightmost;
    u16 row;
    u32 row_first;
};

// Fills or centres the row's short children when some asked for it, then
// returns how far the row's bottom margins reach below the row.
static i64 finish_row(const Flow *flow) {
    i64 row_bottom = flow->row_top + flow->row_height;
    i64 overhang = 0;
    for (u32 c = flow->row_first; c; c = next_sibling(c)) {
        UiNode *child = ui_node(c);
        if (!in_flow(child)) continue;
        if (child->row != flow->row) break;
        if (flow->stretchers > 0 && child->h < flow->row_height) {
            if (child->flags_b & NODE_B_FILL_ROW)
                child->h = flow->row_height;
            else if (child->flags_b & NODE_B_CENTER_ON_ROW)
                move_subtree(c, 0, ui_half(flow->row_height - child->h));
        }
        i64 reach = child->y + child->h + child->margin[SIDE_BOTTOM] - row_bottom;
        if (reach > overhang) overhang = reach;
    }
    return overhang;
}

static void start_row(Flow *flow, i64 overhang, u32 first) {
    flow->row_top += flow->row_height + overhang;
    flow->row += 1;
    flow->row_first = first;
    flow->row_height = 0;
    flow->stretchers = 0;
}

// Places child c on the current row, or on a new row when it does not fit.
static void place_child(Flow *flow, u32 c) {
    UiNode *child = ui_node(c);
    i64 right;
    if (flow->items == 0) {
        layout_node(c, flow->cursor_x, flow->row_top, flow->room_w, flow->room_h);
        right = flow->cursor_x + child->w;
        flow->items = 1;
    } else {
        // The gap between neighbours is the larger of the two facing margins.
        i64 left_margin = child->margin[SIDE_LEFT];
        if (flow->previous_right_margin < left_margin)
            flow->cursor_x += left_margin - flow->previous_right_margin;
        layout_node(c, flow->cursor_x, flow->row_top, flow->room_w, flow->room_h);
        right = flow->cursor_x + child->w;
        if (right > flow->origin_x + flow->room_w) {
            child->row = u16(flow->row + 1);  // keeps c out of the row being finished
            i64 overhang = finish_row(flow);
            move_subtree(c, flow->origin_x - flow->cursor_x, flow->row_height + overhang);
            start_row(flow, overhang, c);
            flow->items = 1;
            right = flow->origin_x + child->w;
        } else {
            flow->items += 1;
        }
    }
    if (right > flow->rightmost) flow->rightmost = right;
    flow->cursor_x = right + child->margin[SIDE_RIGHT];
    flow->previous_right_margin = child->margin[SIDE_RIGHT];
    if (child->h > flow->row_height) flow->row_height = child->h;
    child->row = flow->row;
    if (child->flags_b & (NODE_B_FILL_ROW | NODE_B_CENTER_ON_ROW)) flow->stretchers += 1;
}

static void forced_break(Flow *flow, u32 c) {
    u32 d = next_sibling(c);
    if (!d) return;
    const UiNode *next = ui_node(d);
    if (next->flags_a & NODE_A_DISABLED) return;
    bool wanted = (ui_node(c)->flags_b & NODE_B_BREAK_AFTER) || (next->flags_b & NODE_B_BREAK_BEFORE);
    if (!wanted) return;
    ui_node(d)->row = u16(flow->row + 1);
    start_row(flow, finish_row(flow), d);
    flow->cursor_x = flow->origin_x;
    flow->items = 0;
    flow->previous_right_margin = 0;
}

// A floating node sits at its parent's content corner, or, with center_content,
// in the middle of the parent's room: measured once there, then placed.
static void layout_floating(u32 c, i64 origin_x, i64 origin_y, i64 room_w, i64 room_h) {
    layout_node(c, origin_x, origin_y, room_w, room_h);
    const UiNode *child = ui_node(c);
    u8 centre = child->flags_a & (NODE_A_CENTER_X | NODE_A_CENTER_Y);
    if (!centre) return;
    i64 x = (centre & NODE_A_CENTER_X) ? origin_x + ui_half(max_i64(room_w - child->w, 0)) : origin_x;
    i64 y = (centre & NODE_A_CENTER_Y) ? origin_y + ui_half(max_i64(room_h - child->h, 0)) : origin_y;
    layout_node(c, x, y, room_w, room_h);
}

static LayoutSize flow_children(u32 index, i64 origin_x, i64 origin_y, i64 room_w, i64 room_h) {
    u32 first = first_child(index);
    Flow flow = {origin_x, origin_y, room_w, room_h, origin_x, origin_y, 0, 0, 0, 0, origin_x, 0, first};
    for (u32 c = first; c; c = next_sibling(c)) {
        const UiNode *child = ui_node(c);
        if (child->flags_a & NODE_A_DISABLED) continue;
        if (child->flags_a & NODE_A_FLOATING) {
            layout_floating(c, origin_x, origin_y, room_w, room_h);
            continue;
        }
        if (child->element_id == ElementId::TOOLTIP) continue;
        place_child(&flow, c);
        forced_break(&flow, c);
    }
    if (flow.items > 0) finish_row(&flow);
    // The last row's bottom overhang is not part of the content.
    return LayoutSize{flow.rightmost - origin_x, flow.row_top + flow.row_height - origin_y};
}

// A box of alternatives (the tools' settings) takes the room of the largest,
// so that what follows it stays in place whichever is shown.
static LayoutSize largest_hidden_child(u32 index, i64 x, i64 y, i64 room_w, i64 room_h) {
    LayoutSize largest = {0, 0};
    for (u32 c = first_child(index); c; c = next_sibling(c)) {
        UiNode *child = ui_node(c);
        if (!(child->flags_a & NODE_A_DISABLED)) continue;
        child->flags_a &= u8(~NODE_A_DISABLED);
        LayoutSize size = layout_node(c, x, y, room_w, room_h);
        child->flags_a |= NODE_A_DISABLED;
        // As the flow counts a lone child: its margins at the content's edges are not content.
        largest.w = max_i64(largest.w, size.w);
        largest.h = max_i64(largest.h, size.h);
    }
    return largest;
}

LayoutSize layout_node(u32 index, i64 x, i64 y, i64 available_w, i64 available_h) {
    UiNode *node = ui_node(index);
    if ((node->flags_a & NODE_A_DISABLED) || node->element_id == ElementId::TOOLTIP)
        return LayoutSize{0, 0};
    node->x = x;
    node->y = y;
    i64 pad_w = i64(node->padding[SIDE_LEFT]) + node->padding[SIDE_RIGHT];
    i64 pad_h = i64(node->padding[SIDE_TOP]) + node->padding[SIDE_BOTTOM];
    LayoutSize content;
    if (!leaf_content_size(index, &content)) {
        content = flow_children(index, x + node->padding[SIDE_LEFT], y + node->padding[SIDE_TOP],
                                available_w - pad_w, available_h - pad_h);
        if (node->flags_b & NODE_B_KEEP_LARGEST) {
            LayoutSize largest = largest_hidden_child(index, x + node->padding[SIDE_LEFT], y + node->padding[SIDE_TOP],
                                                      available_w - pad_w, available_h - pad_h);
            content.w = max_i64(content.w, largest.w);
            content.h = max_i64(content.h, largest.h);
        }
        if (content.w < node->min_width) content.w = node->min_width;
        if (content.h < node->min_height) content.h = node->min_height;
        // The root always fills the window.
        if (index == 0) content = LayoutSize{available_w - pad_w, available_h - pad_h};
    }
    node->w = content.w + pad_w;
    node->h = content.h + pad_h;
    if (node->flags_a & NODE_A_FLOATING) return LayoutSize{0, 0};
    return LayoutSize{node->w, node->h};
}

bool ui_debug_wants(Span word) {
    Span value = platform_environment("PELLIMO_DEBUG");
    for (i64 k = 0; k + word.length <= value.length; k++) {
        i64 m = 0;
        while (m < word.length && value.pointer[k + m] == word.pointer[m]) m++;
        if (m == word.length) return true;
    }
    return false;
}

static const char *element_name(u8 element_id) {
    return element_id < ElementId::COUNT ? element_id_names[element_id] : "UNKNOWN";
}

static const char *class_name(u8 node_class) {
    return node_class < NodeClass::COUNT ? node_class_names[node_class] : "UNKNOWN";
}

// Walks exactly the nodes the first pass placed, in document order.
static void log_laid_out(u32 index) {
    const UiNode *node = ui_node(index);
    if ((node->flags_a & NODE_A_DISABLED) || node->element_id == ElementId::TOOLTIP) return;
    log_message("layout %u %s %s %lld %lld %lld %lld\n", index, element_name(node->element_id),
                class_name(node->node_class), (long long)node->x, (long long)node->y,
                (long long)node->w, (long long)node->h);
    LayoutSize unused;
    if (leaf_content_size(index, &unused)) return;
    for (u32 c = first_child(index); c; c = next_sibling(c)) log_laid_out(c);
}

void layout_interface(i64 window_w, i64 window_h) {
    if (ui_node_count() == 0) return;
    layout_node(0, 0, 0, window_w, window_h);
    distribute_free_space(0);
    ui_state_write()->layout_needed = false;
    if (ui_debug_wants(SPAN_LITERAL("layout"))) log_laid_out(0);
}

void ui_request_layout(void) { ui_state_write()->layout_needed = true; }

void ui_relayout(i64 window_w, i64 window_h) {
    ui_state_write()->layout_needed = false;
    layout_interface(window_w, window_h);
}

void ui_layout_if_needed(i64 window_w, i64 window_h) {
    if (layout_needed) ui_relayout(window_w, window_h);
}
