// One leaf laid out in a small tree of its own, for the content-size tests of
// the interface and of the painters that measure their own leaves.
#pragma once
#include <gtest/gtest.h>
#include "test_tree.h"
#include "ui/layout.h"
#include "ui/node.h"

struct Leaf {
    const char *label;
    u8 node_class, element_id, icon;
    const char *text;
    LayoutSize size;
};

static inline LayoutSize lay_out_leaf(const Leaf &leaf) {
    new_tree();
    add_node(0);
    u32 index = add_node(1, 500, 500);  // min size applies only to containers
    add_node(2, 300, 300);              // and a leaf's children are not laid out
    UiNode *node = ui_node(index);
    node->node_class = leaf.node_class;
    node->element_id = leaf.element_id;
    node->icon = leaf.icon;
    if (leaf.text) node->text = ui_text_add(span_from_cstr(leaf.text));
    link_tree();
    ui_node(index + 1)->w = 12345;
    layout_interface(1000, 1000);
    EXPECT_EQ(ui_node(index + 1)->w, 12345) << leaf.label;
    return LayoutSize{ui_node(index)->w, ui_node(index)->h};
}

