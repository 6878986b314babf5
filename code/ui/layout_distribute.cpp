// Second layout pass: the free width at the end of each row goes to the row's
// horizontally stretched children, the free height below the last row to the
// rows from the first vertically stretched child on.
#include "ui/layout.h"
#include "ui/layout_tree.h"

// Shares are handed out front to back with truncating division, so the last
// stretched child gets the remainder (10 over three gives 3, 3, 4).
static void distribute_row_width(u32 row_first, u16 row, i64 free, i64 remaining) {
    i64 handed = 0;
    for (u32 c = row_first; c; c = next_sibling(c)) {
        UiNode *child = ui_node(c);
        if (!in_flow(child)) continue;
        if (child->row != row) break;
        move_subtree(c, handed, 0);
        if ((child->flags_b & NODE_B_STRETCH_X) && remaining > 0) {
            i64 share = free / remaining;
            free -= share;
            remaining -= 1;
            child->w += share;
            handed += share;
        }
    }
}

static i64 take_share(i64 *free, i64 *remaining) {
    if (*remaining <= 0) return 0;
    i64 share = *free / *remaining;
    *free -= share;
    *remaining -= 1;
    return share;
}

// Every row from the first stretched one on takes one share in turn, whether
// or not it holds a stretched child; rows below move down by what rows above took.
static void distribute_height(u32 first_stretched, i64 free, i64 rows) {
    i64 remaining = rows;
    i64 share = take_share(&free, &remaining);
    i64 offset = 0;
    u16 previous_row = ui_node(first_stretched)->row;
    for (u32 c = first_stretched; c; c = next_sibling(c)) {
        UiNode *child = ui_node(c);
        if (!in_flow(child)) continue;
        if (child->row != previous_row) {
            offset += share;
            share = take_share(&free, &remaining);
            previous_row = child->row;
        }
        move_subtree(c, 0, offset);
        if (child->flags_b & NODE_B_STRETCH_Y) child->h += share;
    }
}

// Only containers flowed their children; the children of leaves were never placed.
static bool flowed_children(u32 index) {
    LayoutSize unused;
    return (ui_node(index)->flags_b & NODE_B_HAS_CHILDREN) && !leaf_content_size(index, &unused);
}

void distribute_free_space(u32 index) {
    if (!flowed_children(index)) return;
    const UiNode *node = ui_node(index);
    i64 content_right = node->x + node->w - node->padding[SIDE_RIGHT];
    i64 content_bottom = node->y + node->h - node->padding[SIDE_BOTTOM];
    u16 row = 0;
    u32 row_first = 0, first_stretched_y = 0;
    i64 stretched_x = 0, rows_y = 0, last_right = 0, last_bottom = 0;
    u16 last_row_y = 0;
    for (u32 c = first_child(index); c; c = next_sibling(c)) {
        const UiNode *child = ui_node(c);
        if (!in_flow(child)) continue;
        if (!row_first) row_first = c;
        if (child->row != row) {
            if (stretched_x > 0) distribute_row_width(row_first, row, content_right - last_right, stretched_x);
            row = child->row;
            row_first = c;
            stretched_x = 0;
        }
        if (child->flags_b & NODE_B_STRETCH_X) stretched_x += 1;
        if ((child->flags_b & NODE_B_STRETCH_Y) && (rows_y == 0 || child->row != last_row_y)) {
            rows_y += 1;
            last_row_y = child->row;
            if (!first_stretched_y) first_stretched_y = c;
        }
        last_right = child->x + child->w;
        last_bottom = child->y + child->h;
    }
    if (stretched_x > 0) distribute_row_width(row_first, row, content_right - last_right, stretched_x);
    // Content taller than the node runs past its bottom: shrinking the stretched
    // rows instead would pull the rows below up over their children.
    if (rows_y > 0 && content_bottom > last_bottom)
        distribute_height(first_stretched_y, content_bottom - last_bottom, rows_y);
    for (u32 c = first_child(index); c; c = next_sibling(c))
        if (!(ui_node(c)->flags_a & (NODE_A_DISABLED | NODE_A_FLOATING))) distribute_free_space(c);
}
