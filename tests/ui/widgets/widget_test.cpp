// The interface's own painters and rules: boxes, the theme's fade, the window
// toggle and the recent files list, with no paint painter registered.
#include "widget_fixture.h"

namespace {

// Checks how the interface's own painters and active rules turn state into pixels and answers. A
// test sets the state through the same setters the interface uses, draws a node into one surface,
// and builds the expected picture in another from plain box, text and fill calls. The two are
// compared whole or at chosen pixels. The fixture resets styles, theme, state and hooks before
// each test.
constexpr u32 BG = 0xFF808080;

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_ui_widget_state(); }
};

// Draws the style with the hovered and active flags given outright, so the expected picture does
// not depend on the node, the pointer or the mouse button.
void reference_box(TestSurface &s, BoxStyleId style, Rect r, bool hovered, bool active) {
    draw_box(s.get(), s.all(), &box_styles[style], r, hovered, active);
}

TEST_F(WidgetTest, ButtonShowsThePressedLookOnlyWhileTheLeftButtonIsHeldOnIt) {
    // The first three flags are the state put in, the last two the look expected. Hovered, pressed
    // and held together give active without hovered: the pressed look replaces the hover.
    struct Case {
        const char *what;
        bool hovered, pressed_here, held;
        bool want_hovered, want_active;
    };
    static const Case cases[] = {
        {"idle", false, false, false, false, false},
        {"hovered", true, false, false, true, false},
        {"hovered, pressed, held", true, true, true, false, true},
        {"hovered, pressed, released", true, true, false, true, false},
        {"pressed but pointer elsewhere", false, true, true, false, false},
        {"held on another node", true, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        new_widget_tree(20, 12);
        // A second node to take the press, so that a button held elsewhere can be told from one
        // held here.
        u32 other = add_widget(NodeClass::NONE, 0, Rect{0, 0, 1, 1});
        u32 button = add_widget(NodeClass::BUTTON, ElementId::SELECT_CROP, Rect{2, 1, 16, 10});
        // Index 0 is the root, so passing it means the button is not the hovered node.
        ui_set_hovered(c.hovered ? button : 0);
        ui_press(c.pressed_here ? button : other);
        // SetUp runs once for the whole table, so each row sets the mouse button itself, up or
        // down, or it would inherit the row before.
        if (c.held) input_pressed(INPUT_LEFT_BUTTON, true, 0, 0, 1);
        else input_released(INPUT_LEFT_BUTTON, true, 0, 0, 1);
        TestSurface got(20, 12, BG), want(20, 12, BG);
        target(got);
        draw(button, got.all());
        reference_box(want, BOX_BUTTON, Rect{2, 1, 16, 10}, c.want_hovered, c.want_active);
        EXPECT_TRUE(same_pixels(got, want));
    }
}

bool cannot_act(void *, const UiNode *) { return false; }

// Only an element that cannot act fades, by the theme's amount, and shows no
// hover; a tool that is merely not selected keeps its full label.
TEST_F(WidgetTest, OnlyDisabledElementsFadeByTheTheme) {
    install_test_icon(IconName::TOOL_FILL, 0xFF0000FF);
    // Changes a copy of the current theme, so that only the fade differs from the defaults.
    Theme theme = g_theme;
    theme.inactive_icon_fade = 0.5f;
    theme_set(&theme);
    new_widget_tree(24, 12);
    u32 tool = add_widget(NodeClass::TOGGLE, ElementId::TOOL_FILL, Rect{0, 0, 12, 12});
    u32 crop = add_widget(NodeClass::BUTTON, ElementId::SELECT_CROP, Rect{12, 0, 12, 12});
    ui_node(tool)->icon = ui_node(crop)->icon = IconName::TOOL_FILL;
    TestSurface s(24, 12, BG);
    target(s);
    draw(tool, s.all());
    EXPECT_EQ(s.at(5, 5), 0xFF0000FFu);
    EXPECT_TRUE(is_element_enabled(crop));
    ui_register_enabled_rule(ElementId::SELECT_CROP, cannot_act, nullptr);
    EXPECT_FALSE(is_element_enabled(crop));
    // Hovered on purpose: the disabled button must still show its normal box.
    ui_set_hovered(crop);
    draw(crop, s.all());
    TestSurface want(24, 12, BG);
    reference_box(want, BOX_BUTTON, Rect{12, 0, 12, 12}, false, false);  // the normal box, not the hovered one
    // This pixel lies one in from the button's corner, on the box and clear of the icon.
    EXPECT_EQ(s.at(13, 1), want.at(13, 1));
    // Half of the icon's alpha 255 is 127.5, cut to 127 or 0x7F, and blended over the box rather
    // than the background.
    EXPECT_EQ(s.at(17, 5), blend_pixel(want.at(17, 5), 0x7F0000FF));
}

// The four states of a tool differ where the box shows.
TEST_F(WidgetTest, NormalHoveredAndActiveTogglesLookApart) {
    TestSurface normal(12, 12, BG), hovered(12, 12, BG), active(12, 12, BG), both(12, 12, BG);
    reference_box(normal, BOX_TOGGLE, Rect{0, 0, 12, 12}, false, false);
    reference_box(hovered, BOX_TOGGLE, Rect{0, 0, 12, 12}, true, false);
    reference_box(active, BOX_TOGGLE, Rect{0, 0, 12, 12}, false, true);
    reference_box(both, BOX_TOGGLE, Rect{0, 0, 12, 12}, true, true);
    const TestSurface *looks[] = {&normal, &hovered, &active, &both};
    // Starting b after a compares each of the six pairs once and no look with itself.
    for (int a = 0; a < 4; a++)
        for (int b = a + 1; b < 4; b++) EXPECT_NE(looks[a]->at(6, 6), looks[b]->at(6, 6)) << a << " " << b;
}

TEST_F(WidgetTest, AlwaysOnTopToggleReadsTheWindow) {
    new_widget_tree(10, 10);
    u32 pin = add_widget(NodeClass::TOGGLE, ElementId::WINDOW_ALWAYS_ON_TOP, Rect{});
    WindowRecord window = {};
    ui_set_widget_target(widget_target.surface, &window);
    EXPECT_FALSE(is_element_active(pin));
    // The flag changes after the target was set, so the toggle must read the record at the time of
    // the call.
    window.flags = WINDOW_ALWAYS_ON_TOP;
    EXPECT_TRUE(is_element_active(pin));
    // With no window the toggle is inactive. This also drops the pointer to the local record
    // before it goes out of scope.
    ui_set_widget_target(widget_target.surface, nullptr);
    EXPECT_FALSE(is_element_active(pin));
}

Span recent_path(i64 index) {
    static const char *const paths[] = {"/a/b/one.png", "/c/two.png"};
    return span_from_cstr(paths[index]);
}
i64 recent_count(void) { return 2; }

// Every name in full; the one under the pointer on a band.
TEST_F(WidgetTest, RecentFilesHighlightTheLineUnderThePointer) {
    // The settings are global, so they are kept here and put back at the end, or later tests would
    // list these two paths.
    UiSettings saved = ui_settings;
    UiSettings recent = {recent_count, recent_path};
    ui_settings_set(&recent);
    new_widget_tree(100, 30);
    u32 list = add_widget(NodeClass::NONE, ElementId::RECENT_FILES_CONTAINER, Rect{0, 0, 100, 30});
    ui_node(list)->padding[SIDE_LEFT] = 2;
    ui_set_pointer_window(50, 13);  // the second line: rows 12 to 23
    TestSurface got(100, 30, BG), want(100, 30, BG);
    target(got);
    draw(list, got.all());
    // Folder in the small font three rows lower, the name in bold right after it.
    i64 a = measure_text(&font_small, SPAN_LITERAL("/a/b/")).width;
    i64 c = measure_text(&font_small, SPAN_LITERAL("/c/")).width;
    draw_text(want.get(), want.all(), &font_small, 2, 3, 1, SPAN_LITERAL("/a/b/"));
    draw_text(want.get(), want.all(), &font_bold, i32(2 + a), 0, 1, SPAN_LITERAL("one.png"));
    // The band goes down before the second line's text, which must lie on top. It leaves one pixel
    // free at each side of the 100 wide list.
    fill_rect(want.get(), want.all(), Rect{1, 12, 98, font_bold.line_height}, RECENT_FILE_HOVER);
    draw_text(want.get(), want.all(), &font_small, 2, 15, 1, SPAN_LITERAL("/c/"));
    draw_text(want.get(), want.all(), &font_bold, i32(2 + c), 12, 1, SPAN_LITERAL("two.png"));
    EXPECT_TRUE(same_pixels(got, want));
    ui_settings_set(&saved);
}

}  // namespace
