// The delivered interface description laid out at a large and a small window:
// everything shown lies inside the window, siblings in a flow never overlap,
// and the canvas gets the most room.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "paint/paint_widgets.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform_headless/headless.h"
#include "plugin/plugin_host.h"
#include "ui/layout/test_tree.h"
#include "ui/font.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/ui_build.h"

// The nodes the first pass placed: shown, not the tooltip, below containers only.
static void collect_shown(u32 index, std::vector<u32> *shown) {
    const UiNode *node = ui_node(index);
    if ((node->flags_a & NODE_A_DISABLED) || node->element_id == ElementId::TOOLTIP) return;
    shown->push_back(index);
    LayoutSize unused;
    if (leaf_content_size(index, &unused) || !(node->flags_b & NODE_B_HAS_CHILDREN)) return;
    for (u32 c = index + 1; c; c = ui_node(c)->next_sibling) collect_shown(c, shown);
}

static std::string describe(u32 index) {
    const UiNode *n = ui_node(index);
    return "node " + std::to_string(index) + " " + element_id_names[n->element_id] + " " +
           node_class_names[n->node_class] + " {" + std::to_string(n->x) + ", " + std::to_string(n->y) +
           ", " + std::to_string(n->w) + ", " + std::to_string(n->h) + "}";
}

static bool overlap(const UiNode *a, const UiNode *b) {
    if (a->w <= 0 || a->h <= 0 || b->w <= 0 || b->h <= 0) return false;
    return a->x < b->x + b->w && b->x < a->x + a->w && a->y < b->y + b->h && b->y < a->y + a->h;
}

static bool is_ancestor(u32 ancestor, u32 index) {
    for (u32 p = ui_node(index)->parent; p; p = ui_node(p)->parent)
        if (p == ancestor) return true;
    return ancestor == 0 && index != 0;
}

static void check_layout(i64 width, i64 height) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    layout_interface(width, height);
    std::vector<u32> shown;
    collect_shown(0, &shown);
    for (u32 k : shown) {
        const UiNode *n = ui_node(k);
        EXPECT_TRUE(n->x >= 0 && n->y >= 0 && n->x + n->w <= width && n->y + n->h <= height) << describe(k);
        EXPECT_TRUE(n->w >= 0 && n->h >= 0) << describe(k);
    }
    for (u32 a : shown)
        for (u32 b : shown) {
            const UiNode *na = ui_node(a), *nb = ui_node(b);
            if (a >= b || na->parent != nb->parent || (a == 0 || b == 0)) continue;
            if ((na->flags_a | nb->flags_a) & NODE_A_FLOATING) continue;
            EXPECT_FALSE(overlap(na, nb)) << describe(a) << " and " << describe(b);
        }
    u32 canvas = ui_find(ElementId::CANVAS);
    ASSERT_NE(canvas, 0u) << "the interface has no CANVAS node";
    const UiNode *c = ui_node(canvas);
    i64 canvas_area = c->w * c->h;
    for (u32 k : shown) {
        if (k == canvas || is_ancestor(k, canvas)) continue;
        const UiNode *n = ui_node(k);
        EXPECT_GT(canvas_area, n->w * n->h) << describe(k) << " is as large as the canvas " << describe(canvas);
    }
}

// A break only happens between shown neighbours, so a node that asks to start a
// row must not follow a hidden sibling (hidden alternatives belong in one group).
static void check_breaks(i64 width, i64 height) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    layout_interface(width, height);
    std::vector<u32> shown;
    collect_shown(0, &shown);
    for (u32 k : shown) {
        const UiNode *n = ui_node(k);
        if (k == 0 || !(n->flags_b & NODE_B_BREAK_BEFORE) || (n->flags_a & NODE_A_FLOATING)) continue;
        const UiNode *parent = ui_node(n->parent);
        EXPECT_EQ(n->x, parent->x + parent->padding[SIDE_LEFT]) << describe(k) << " does not start a row";
    }
}

// The icon atlas and fonts of the build's config/, as the interface build loads
// them; once per process, since layout keeps the read-out widths it measured.
static void load_delivered_assets(void) {
    static i32 result = -1;
    if (result < 0) {
        headless_set_executable_path(PELLIMO_BUILD_DIR "pellimo");
        plugins_create_list();
        plugins_load_directory(data_path("plugins/"));
        CodecRef png = choose_png_decoder();
        result = png.plugin ? load_interface_assets(png) : 99;
    }
    ASSERT_EQ(result, 0) << "the delivered PNG decoder or interface images did not load";
    ASSERT_EQ(font_bold.line_height, 12);
}

// Builds the tree from the delivered file; false (test skipped) while it is missing.
static bool build_delivered_interface(void) {
    load_delivered_assets();
    if (testing::Test::HasFatalFailure()) return false;
    register_paint_widgets();
    std::string path = std::string(PELLIMO_SOURCE_DIR) + "data/config/ui.txt";
    FileBuffer file = platform_read_file(span_from_cstr(path.c_str()));
    if (!file.data) return false;
    ui_texts_create();  // fresh lists, so the file's texts all find room
    ui_tooltips_create();
    i32 result = build_node_tree((char *)file.data, file.size, 1);
    file_buffer_free(&file);
    EXPECT_EQ(result, 0);
    return result == 0;
}

TEST(DeliveredInterface, FitsLargeAndSmallWindows) {
    if (!build_delivered_interface()) GTEST_SKIP() << "data/config/ui.txt is not there yet";
    // The small window is about the smallest the program lets it become: the
    // side panel keeps the room of its largest tool panel.
    check_layout(1280, 720);
    check_layout(800, 600);
    // Every tool shows its own settings panel; each must fit as well.
    for (u8 tool = 1; tool <= (int)ElementId::TOOL_SHAPE - (int)TOOL_ELEMENT_OFFSET; tool++) {
        SCOPED_TRACE("tool " + std::to_string(tool));
        update_tool_panels(tool);
        check_layout(800, 600);
    }
}

TEST(DeliveredInterface, RowBreaksTakeEffect) {
    if (!build_delivered_interface()) GTEST_SKIP() << "data/config/ui.txt is not there yet";
    for (u8 tool = 1; tool <= 12; tool++) {
        SCOPED_TRACE("tool " + std::to_string(tool));
        update_tool_panels(tool);
        check_breaks(1280, 720);
        check_breaks(800, 500);
    }
}
