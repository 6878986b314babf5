// Hand-built node arrays drawn into a small test surface, with the program
// state the painters read reset to its built-in values for every test: a fresh
// interface state record, and the paint painters registered as at start-up.
#pragma once
#include <gtest/gtest.h>

#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "ui/render/render_fixture.h"
#include "ui/icons.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/theme.h"
#include "ui/ui_settings.h"
#include "ui/ui_state.h"
#include "ui/widgets.h"
#include "ui/layout/test_fonts.h"

inline void reset_widget_state(void) {
    install_default_box_styles();
    install_default_theme();
    g_colours = working_colours_initial();
    g_tools = tool_state_initial();
    g_view = view_state_initial();
    ui_state_reset();
    ui_texts_create();
    ui_tooltips_create();
    register_paint_widgets();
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

// The fixture every widget test uses: test fonts and a fresh state.
class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_widget_state(); }
};

inline ::testing::Environment *const widget_fonts = ::testing::AddGlobalTestEnvironment(new TestFonts);
