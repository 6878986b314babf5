// Hit testing over the node array, layer by layer.
#include "hit_test.h"

#include "ui/dirty_rects.h"

// Descendants follow their parent at greater depths, so the first node at the same or a smaller
// depth ends the subtree: with depths 0,1,2,2,1, index 1 gives 4.
i64 ui_subtree_end(i64 index) {
    i64 count = ui_node_count();
    u8 depth = ui_node(index)->depth;
    i64 end = index + 1;
    while (end < count && ui_node(end)->depth > depth) end++;
    return end;
}

static bool contains(const UiNode *n, i64 x, i64 y) {
    return n->x <= x && x < n->x + n->w && n->y <= y && y < n->y + n->h;
}

HitResult hit_test(i64 x, i64 y) {
    HitResult result = {};
    i64 count = ui_node_count();
    u8 largest_layer = 0;
    // The bound grows as the first pass meets higher layers. The counter is wider than u8, so it
    // can pass 255 and end.
    for (u32 layer = 0; layer <= largest_layer; layer++) {
        for (i64 i = 1; i < count;) {
            const UiNode *n = ui_node(i);
            if (n->layer > largest_layer) largest_layer = n->layer;
            // A skipped node takes its descendants along, so a child reaching outside its parent
            // is not hit there, whatever its layer.
            if ((n->flags_a & (NODE_A_DISABLED | NODE_A_PASS_THROUGH_GROUP)) || !contains(n, x, y)) {
                i = ui_subtree_end(i);
                continue;
            }
            if (n->layer == layer) {
                if (!(n->flags_a & NODE_A_PASS_THROUGH_SELF)) result.node = u32(i);
                if (n->tooltip) {
                    result.tooltip_node = u32(i);
                    result.tooltip_rect = Rect{n->x, n->y, n->w, n->h};
                }
                // Comes after the assignment above, so this flag wins over the node's own tooltip;
                // tooltip_rect keeps its old value.
                if (n->flags_a & NODE_A_RESET_TOOLTIP) result.tooltip_node = 0;
            }
            i++;
        }
    }
    return result;
}

void mark_node_dirty(i64 index) {
    if (index < 0 || index >= ui_node_count()) return;
    const UiNode *n = ui_node(index);
    mark_rect_dirty(n->x, n->y, n->w, n->h);
}
