// The registration table on its own, with no paint painter registered: what
// the interface draws and answers itself, and where a hook takes over.
#include <string>

#include "foundation/log.h"
#include "ui/tooltip.h"
#include "ui/ui_hooks.h"
#include "widget_fixture.h"

namespace {

// Shows what the interface does with an empty hook table and how one registration changes the
// answer. Each test first takes the result without a hook, then registers one and asks again. The
// fixture clears the table before each test, so hooks from one do not reach the next. The hooks
// are tiny functions with a fixed answer, apart from mark_node, which takes its colour through the
// user pointer.
constexpr u32 BG = 0xFF808080, MARK = 0xFF00FF00, OVER = 0xFFFF0000;

void mark_node(void *user, u32, const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), *(const u32 *)user);
}

// Every test starts from the interface alone.
class HooksTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_ui_widget_state(); }
};

TEST_F(HooksTest, ClassPainterReplacesTheOwnLookAndTheDecorationGoesOverIt) {
    new_widget_tree(20, 12);
    u32 canvas = add_widget(NodeClass::CANVAS, ElementId::CANVAS, Rect{0, 0, 10, 12});
    u32 button = add_widget(NodeClass::BUTTON, ElementId::CURSOR_POS, Rect{10, 0, 10, 12});
    TestSurface got(20, 12, BG);
    target(got);
    // The canvas covers x 0 to 9 and the button x 10 to 19, so the probes at 5 and 15 each see one
    // node.
    draw(canvas, got.all());
    draw(button, got.all());
    EXPECT_EQ(got.at(5, 6), BG) << "nothing registered for the canvas: nothing drawn";
    EXPECT_NE(got.at(15, 6), BG) << "the button's own box";

    // The table is given the addresses of these colours, so they are static and stay valid after
    // the test body ends.
    static const u32 mark = MARK, over = OVER;
    ui_register_class_painter(NodeClass::BUTTON, mark_node, (void *)&mark);
    draw(button, got.all());
    EXPECT_EQ(got.at(15, 6), MARK);
    // The class painter is still registered and fills the same box, so OVER survives only if the
    // decoration is drawn after it.
    ui_register_decoration(ElementId::CURSOR_POS, mark_node, (void *)&over);
    draw(button, got.all());
    EXPECT_EQ(got.at(15, 6), OVER);
    EXPECT_TRUE(got.guards_intact());
}

bool always(void *, const UiNode *) { return true; }

TEST_F(HooksTest, RegisteredRuleDecidesTheActiveStateElseTheInterfaceOwnOrNone) {
    new_widget_tree(10, 10);
    u32 tool = add_widget(NodeClass::TOGGLE, ElementId::TOOL_BRUSH, Rect{});
    u32 menu = add_widget(NodeClass::TOGGLE, ElementId::MAIN_MENU_TOGGLE, Rect{});
    // The menu toggle has no registered rule; its state comes from this pop-up.
    add_widget(NodeClass::POPUP, ElementId::MAIN_MENU_POPUP, Rect{});
    link_tree();
    EXPECT_FALSE(is_element_active(tool));
    EXPECT_TRUE(is_element_active(menu)) << "the pop-up is shown";
    ui_register_active_rule(ElementId::TOOL_BRUSH, always, nullptr);
    EXPECT_TRUE(is_element_active(tool));
}

i64 long_value(void *, char *buffer, i64 capacity) { return format_text(buffer, capacity, "%s", "1234567890"); }
bool some_readout(void *, StrBuf *text) {
    strbuf_append_span(text, SPAN_LITERAL("read-out"));
    return true;
}

TEST_F(HooksTest, FieldTextsAndReadOutsComeOnlyFromTheirHooks) {
    // Six bytes hold five characters and the terminator, so the ten digits of long_value are cut
    // to "12345".
    char text[6];
    EXPECT_EQ(format_input_value(ElementId::INPUT_HEX, text, sizeof text), 0);
    // Without a hook the length is 0 and the buffer is still terminated.
    EXPECT_EQ(text[0], 0);
    ui_register_input_value(ElementId::INPUT_HEX, long_value, nullptr);
    EXPECT_EQ(std::string(text, size_t(format_input_value(ElementId::INPUT_HEX, text, sizeof text))), "12345");

    new_widget_tree(200, 100);
    u32 tip = add_widget(NodeClass::NONE, ElementId::TOOLTIP, Rect{});
    link_tree();
    // With no read-out registered for this kind, the tooltip node must stay disabled even though
    // it was asked for.
    show_tooltip(TOOLTIP_KIND_SELECT_RECT, 10, 10, true);
    EXPECT_TRUE(ui_node(tip)->flags_a & NODE_A_DISABLED) << "no read-out text: nothing shown";
    ui_register_readout(TOOLTIP_KIND_SELECT_RECT, some_readout, nullptr);
    show_tooltip(TOOLTIP_KIND_SELECT_RECT, 10, 10, true);
    EXPECT_FALSE(ui_node(tip)->flags_a & NODE_A_DISABLED);
    EXPECT_EQ(std::string(tooltip_text().pointer, size_t(tooltip_text().length)), "read-out");
}

}  // namespace
