// Hand-built node arrays: nodes are appended in document order with their
// depth, then linked as the interface build links them.
#pragma once
#include <gtest/gtest.h>
#include "ui/layout.h"
#include "ui/node.h"

inline void new_tree(void) { ASSERT_TRUE(ui_nodes_create(64)); }

// A box: a node whose content is its min size (a container without children).
inline u32 add_node(u8 depth, i32 w = 0, i32 h = 0, u8 flags_b = 0, u8 flags_a = 0) {
    UiNode *node = append_node();
    EXPECT_NE(node, nullptr);
    node->depth = depth;
    node->min_width = w;
    node->min_height = h;
    node->flags_a = flags_a;
    node->flags_b = flags_b;
    return u32(ui_node_count() - 1);
}

inline void set_margin(u32 index, u16 top, u16 bottom, u16 left, u16 right) {
    UiNode *node = ui_node(index);
    node->margin[SIDE_TOP] = top;
    node->margin[SIDE_BOTTOM] = bottom;
    node->margin[SIDE_LEFT] = left;
    node->margin[SIDE_RIGHT] = right;
}

inline void set_padding(u32 index, u16 all) {
    for (u16 &side : ui_node(index)->padding) side = all;
}

struct Box {
    i64 x, y, w, h;
};

inline Box box_of(u32 index) {
    const UiNode *node = ui_node(index);
    return Box{node->x, node->y, node->w, node->h};
}

inline bool operator==(const Box &a, const Box &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline std::ostream &operator<<(std::ostream &out, const Box &b) {
    return out << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}
