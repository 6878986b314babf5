// Hand-built node arrays drawn into a small test surface, with the interface
// state the painters read reset to its built-in values: a fresh interface state
// record and no painter but the interface's own (tests/paint/widgets adds the
// paint painters).
#pragma once
#include <gtest/gtest.h>

#include "ui/render/render_fixture.h"
#include "ui/icons.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/theme.h"
#include "ui/ui_settings.h"
#include "ui/ui_hooks.h"
#include "ui/ui_state.h"
#include "ui/widgets.h"
#include "ui/layout/test_fonts.h"

inline void reset_ui_widget_state(void) {
    install_default_box_styles();
    install_default_theme();
    ui_state_reset();
    ui_texts_create();
    ui_tooltips_create();
    ui_hooks_clear();
}

// A root covering the surface; nodes are added flat under it unless a depth is given.
inline void new_widget_tree(i64 w, i64 h) {
    ASSERT_TRUE(ui_nodes_create(32));
    UiNode *root = append_node();
    root->x = 0, root->y = 0, root->w = w, root->h = h;
}

inline u32 add_widget(u8 node_class, u8 element_id, Rect r, u8 depth = 1) {
    UiNode *node = append_node();
    EXPECT_NE(node, nullptr);
    node->node_class = node_class;
    node->element_id = element_id;
    node->depth = depth;
    node->x = r.x, node->y = r.y, node->w = r.w, node->h = r.h;
    return u32(ui_node_count() - 1);
}

inline void target(TestSurface &s) { ui_set_widget_target(s.surface, nullptr); }

inline void draw(u32 index, Rect clip) { draw_node(index, ui_node(index), clip); }

// A 4 x 4 opaque icon at the atlas's corner, cell 4 x 4, no offset.
inline void install_test_icon(u8 icon, u32 colour) {
    static Image atlas = {};
    if (!atlas.pixels) atlas = blank_image(8, 8);
    for (i64 y = 0; y < 4; y++)
        for (i64 x = 0; x < 4; x++) set_pixel(&atlas, x, y, colour);
    icon_atlas = atlas;
    IconEntry icons[ICON_TABLE_COUNT];
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) icons[i] = icon_table[i];
    icons[icon] = IconEntry{4, 4, 0, 0, 0, 0, 4, 4};
    icon_table_set(icons);
}

inline bool same_pixels(const TestSurface &a, const TestSurface &b) { return a.storage == b.storage; }

inline ::testing::Environment *const widget_fonts = ::testing::AddGlobalTestEnvironment(new TestFonts);
