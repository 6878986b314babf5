// Helpers both layout passes share: which children take part in a flow, and
// moving a node with everything below it.
#pragma once
#include "ui/node.h"

// Hidden nodes keep stale boxes, floating ones stand outside the rows, and the
// tooltip places itself in window coordinates: none of them take part in a row.
static inline bool in_flow(const UiNode *node) {
    return !(node->flags_a & (NODE_A_DISABLED | NODE_A_FLOATING)) &&
           node->element_id != ElementId::TOOLTIP;
}

static inline u32 first_child(u32 index) {
    if (!(ui_node(index)->flags_b & NODE_B_HAS_CHILDREN)) return 0;
    return index + 1 < (u64)ui_node_count() ? index + 1 : 0;
}

static inline u32 next_sibling(u32 index) {
    u32 next = ui_node(index)->next_sibling;
    return next < (u64)ui_node_count() ? next : 0;
}

// Moves the node and its subtree (the following nodes of greater depth); hidden
// subtrees and the tooltip stay where they are, layout sets them when shown.
void move_subtree(u32 index, i64 dx, i64 dy);
