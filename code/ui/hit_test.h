// Which node lies under the pointer, and which tooltip belongs to it.
#pragma once
#include "node.h"

// The index just past node index's subtree (its descendants follow it in document order).
i64 ui_subtree_end(i64 index);

struct HitResult {
    u32 node;          // the topmost containing node, 0 = none
    u32 tooltip_node;  // the node whose tooltip applies, 0 = none
    Rect tooltip_rect;
};

// Later nodes and higher layers lie on top; disabled and pass-through groups are
// skipped with their subtrees, pass-through nodes let their children be hit.
HitResult hit_test(i64 x, i64 y);

// Adds the node's current rectangle to the dirty list; nothing for an index past the end.
void mark_node_dirty(i64 index);
