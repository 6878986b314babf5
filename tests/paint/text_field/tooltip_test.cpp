// The tooltip: the colour and resize read-out texts, what each kind shows,
// where the node goes, when it is left alone, and its painter.
#include <climits>
#include <string>

#include "paint/paint_document.h"
#include "paint/canvas.h"
#include "paint/colour_ops.h"
#include "paint/selection_state.h"
#include "paint/tooltip_readouts.h"
#include "ui/hit_test.h"
#include "ui/tooltip.h"
#include "paint/widgets/widget_fixture.h"

namespace {

constexpr u32 BG = 0xFF808080;
const Rect CANVAS_RECT = {40, 20, 160, 80};

std::string str(Span s) { return std::string(s.pointer ? s.pointer : "", size_t(s.length)); }

std::string color_info(u32 pixel, bool with_position) {
    char text[COLOR_INFO_CAPACITY];
    i64 n = format_color_info(pixel, with_position, text, sizeof text);
    EXPECT_LT(n, COLOR_INFO_CAPACITY);
    return std::string(text, size_t(n));
}

std::string resize_readout(i64 w, i64 h, i64 top, i64 bottom, i64 left, i64 right) {
    char text[RESIZE_READOUT_CAPACITY];
    const i64 margins[4] = {top, bottom, left, right};
    i64 n = format_resize_readout(w, h, margins, text, sizeof text);
    return std::string(text, size_t(n));
}

// A 200 x 100 window: the canvas area right of a 40-pixel tool bar and under
// a 20-pixel top bar, a tool button with a help text, and the hidden tooltip.
class TooltipTest : public WidgetTest {
  protected:
    u32 tooltip = 0, button = 0;
    u8 help = 0;
    CanvasState saved_canvas = g_canvas;
    SelectionState saved_selection = g_selection;

    void SetUp() override {
        WidgetTest::SetUp();
        new_widget_tree(200, 100);
        add_widget(NodeClass::CANVAS, ElementId::CANVAS, CANVAS_RECT);
        button = add_widget(NodeClass::TOGGLE, ElementId::TOOL_BRUSH, Rect{0, 30, 30, 20});
        help = ui_tooltip_add_text(SPAN_LITERAL("Brush"));
        ui_node(button)->tooltip = help;
        tooltip = add_widget(NodeClass::NONE, ElementId::TOOLTIP, Rect{0, 0, 0, 0});
        UiNode *t = ui_node(tooltip);
        t->flags_a |= NODE_A_DISABLED;
        t->padding[SIDE_TOP] = t->padding[SIDE_BOTTOM] = 4;
        t->padding[SIDE_LEFT] = t->padding[SIDE_RIGHT] = 6;
        link_tree();
        show_tooltip(0, 0, 0, true);
        dirty_list()->length = 0;
    }
    void TearDown() override {
        swatches_free(&g_paint_document.swatches);
        g_paint_document.swatches = swatch_grid_initial();
        g_paint_document.canvas = saved_canvas;
        g_paint_document.selection = saved_selection;
    }
    const UiNode *node(void) const { return ui_node(tooltip); }
    bool shown(void) const { return !(node()->flags_a & NODE_A_DISABLED); }
};

TEST_F(TooltipTest, ColorInfoWithAndWithoutASwatch) {
    ASSERT_TRUE(swatches_allocate(&g_paint_document.swatches, 3, 2));  // all transparent black
    *swatch_at(&g_swatches, 1, 0) = pixel_to_color(0xFF102030);
    *swatch_at(&g_swatches, 2, 1) = pixel_to_color(0xFF102031);
    ui_set_pointer_canvas(5, 7);
    struct Case {
        u32 pixel;
        bool with_position;
        const char *want;
    };
    const Case cases[] = {
        {0xFF102030, false, "RGB:  16, 32, 48\nHex:  #102030"},
        {0x80102030, false, "RGBA: 16, 32, 48, 128\nHex:  #10203080"},
        {0xFF102030, true, "RGB:  16, 32, 48\nHex:  #102030\nSwatch: 2,1\nPosition: 5, 7"},
        {0xFF102031, true, "RGB:  16, 32, 49\nHex:  #102031\nSwatch: 3,2\nPosition: 5, 7"},
        {0xFF102032, true, "RGB:  16, 32, 50\nHex:  #102032\nSwatch: no swatch for this color.\nPosition: 5, 7"},
        {0x00000000, true, "RGBA: 0, 0, 0, 0\nHex:  #00000000\nSwatch: 1,1\nPosition: 5, 7"},  // first match wins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(color_info(c.pixel, c.with_position), c.want);
    }
}

TEST_F(TooltipTest, LongestColorInfoFitsItsBuffer) {
    // The widest positions there are (stb_sprintf cannot negate INT64_MIN itself).
    ui_set_pointer_canvas(INT64_MIN + 1, INT64_MIN + 1);
    std::string text = color_info(0xFEFFFFFF, true);
    EXPECT_EQ(text.size(), size_t(COLOR_INFO_CAPACITY - 1));
    EXPECT_EQ(text.substr(text.size() - 20), "-9223372036854775807");
}

TEST_F(TooltipTest, ResizeReadOutPutsTheMarginsInACross) {
    struct Case {
        i64 w, h, top, bottom, left, right;
        std::string want;
    };
    const std::string twelve(12, ' ');
    const Case cases[] = {
        {800, 600, 10, 0, 0, 5, "800, 600 -> 805, 610\n\n  10\n0    5\n   0"},
        {10, 20, -3, 250, -100, 5, "10, 20 -> -85, 267\n\n     -3\n-100    5\n     250"},
        // Left is indented to end under right; top and bottom follow the gap.
        {10, 20, 7, 7, 3, -4000, "10, 20 -> -3987, 34\n\n" + std::string(7, ' ') + "7\n    3    -4000\n" +
                                     std::string(7, ' ') + "7"},
        // No indent passes the twelve spaces there are.
        {1, 1, 0, 0, 0, -1234567890123,
         "1, 1 -> -1234567890122, 1\n\n" + twelve + "0\n" + twelve + "0    -1234567890123\n" + twelve + "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(resize_readout(c.w, c.h, c.top, c.bottom, c.left, c.right), c.want);
    }
}

// Below, above, right, left: the first place inside the window that covers
// neither the element, an open pop-up nor the pointer.
TEST(HelpTooltipPlace, OffTheElementThePopupAndThePointer) {
    const Rect root = {0, 0, 200, 100}, none = {0, 0, 0, 0};
    struct Case {
        const char *what;
        Rect element, popup;
        i64 pointer_x, pointer_y;
        Rect want;
    };
    const Case cases[] = {
        {"room below", {20, 10, 30, 20}, none, 25, 15, {20, 35, 40, 16}},
        {"at the right edge it slides left", {180, 10, 20, 20}, none, 185, 15, {160, 35, 40, 16}},
        {"no room below: above", {20, 70, 30, 20}, none, 25, 75, {20, 49, 40, 16}},
        {"as tall as the window: right", {20, 0, 30, 100}, none, 25, 50, {55, 0, 40, 16}},
        {"tall at the right edge: left", {150, 0, 50, 100}, none, 160, 50, {105, 0, 40, 16}},
        {"in an open menu: below the menu", {10, 20, 60, 12}, {5, 15, 80, 40}, 20, 25, {10, 60, 40, 16}},
        {"a menu below the element: above", {10, 40, 30, 10}, {0, 52, 80, 48}, 15, 45, {10, 19, 40, 16}},
        {"the pointer below the element: above", {10, 40, 30, 10}, none, 20, 60, {10, 19, 40, 16}},
        {"nowhere: below, inside the window", {0, 0, 200, 100}, none, 50, 50, {0, 84, 40, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rect got = place_help_tooltip(40, 16, c.element, c.popup, root, c.pointer_x, c.pointer_y);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.w, 40);
        EXPECT_EQ(got.h, 16);
    }
}

// A help text waits for the pointer to rest; the next one comes at once while
// one is up or a moment after; the same text again changes nothing.
TEST_F(TooltipTest, HelpTextsShowAfterTheRestAndFromOneToTheNextAtOnce) {
    ASSERT_EQ(g_theme.tooltip_delay_ms, 500);
    const i64 t0 = 1000000000;
    ui_set_pointer_window(10, 40);
    update_hover_tooltip(button, t0);
    EXPECT_FALSE(shown());
    update_hover_tooltip(button, t0 + 300000);  // it moved: the rest starts again
    EXPECT_EQ(ui_tooltip_tick(t0 + 700000), t0 + 800000);
    EXPECT_FALSE(shown());
    EXPECT_EQ(ui_tooltip_tick(t0 + 800000), -1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(node()->x, 0);
    EXPECT_EQ(node()->y, 30 + 20 + 5);  // below the button
    Rect first = node_rect(node());
    dirty_list()->length = 0;

    u32 twin = add_widget(NodeClass::TOGGLE, ElementId::TOOL_FILL, Rect{60, 60, 30, 20});
    ui_node(twin)->tooltip = help;
    link_tree();
    update_hover_tooltip(twin, t0 + 900000);  // another node, same tooltip
    EXPECT_EQ(dirty_list()->length, 0);
    EXPECT_EQ(node()->x, first.x);
    EXPECT_EQ(node()->y, first.y);

    update_hover_tooltip(0, t0 + 1000000);
    EXPECT_FALSE(shown());
    ASSERT_EQ(dirty_list()->length, 1) << "the old tooltip is erased";
    Rect erased = *dynarray_at<Rect>(dirty_list(), 0);
    EXPECT_EQ(erased.x, first.x);
    EXPECT_EQ(erased.w, first.w);
    EXPECT_EQ(current_tooltip(), 0);

    update_hover_tooltip(button, t0 + 1500000);  // just after: at once
    EXPECT_TRUE(shown());
    update_hover_tooltip(0, t0 + 1600000);
    update_hover_tooltip(button, t0 + 3000000);  // long after: the rest again
    EXPECT_FALSE(shown());
}

// A help text goes with its element, and one waiting for an element that went
// never shows.
TEST_F(TooltipTest, HelpTextGoesWithItsElement) {
    const i64 t0 = 1000000000;
    update_hover_tooltip(button, t0);
    ui_tooltip_tick(t0 + 600000);
    ASSERT_TRUE(shown());
    ui_node(button)->flags_a |= NODE_A_DISABLED;
    EXPECT_EQ(ui_tooltip_tick(t0 + 700000), -1);
    EXPECT_FALSE(shown());
    ui_node(button)->flags_a &= u8(~NODE_A_DISABLED);
    update_hover_tooltip(button, t0 + 5000000);
    ui_node(button)->tooltip = 0;  // the tree changed under it
    EXPECT_EQ(ui_tooltip_tick(t0 + 6000000), -1);
    EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, FixedTooltipWithAnEmptyTextStaysHidden) {
    TooltipEntry empty = {TOOLTIP_KIND_TEXT, 0};
    ASSERT_GT(dynarray_push(ui_tooltips(), sizeof empty, &empty), 0);
    u8 index = u8(ui_tooltips()->length - 1);
    show_tooltip(index, 50, 50, false);
    EXPECT_FALSE(shown());
    EXPECT_EQ(current_tooltip(), index);
    ui_tooltips()->length--;
}

TEST_F(TooltipTest, ReadOutsShowTheirValuesBesideThePointer) {
    ASSERT_TRUE(swatches_allocate(&g_paint_document.swatches, 3, 2));
    *swatch_at(&g_swatches, 1, 0) = pixel_to_color(0xFF102030);
    g_paint_document.swatches.hovered_column = 1, g_paint_document.swatches.hovered_row = 0;
    g_paint_document.selection.drag = Rect{3, 4, 50, 60};
    g_paint_document.canvas.image = Image{};
    g_paint_document.canvas.image.width = 800, g_paint_document.canvas.image.height = 600;
    g_paint_document.selection.pending_margins[0] = 10, g_paint_document.selection.pending_margins[3] = 5;
    g_paint_document.selection.pending_margins[1] = g_paint_document.selection.pending_margins[2] = 0;
    struct Case {
        u8 index;
        i64 x, y;
        std::string want;
        i64 want_x, want_y;
    };
    const Case cases[] = {
        {TOOLTIP_KIND_SELECT_RECT, 50, 30, "Pos: 3, 4\nSize: 50, 60", 60, 40},
        // Too large for the room beside the pointer (-1: against the window's edge).
        {TOOLTIP_KIND_RESIZE, 0, 0,
         "800, 600 -> 805, 610\n\n  10\n0    5\n   0\n\nAlt, Ctrl+Alt or Shift: both opposite sides", -1, -1},
        // Wider than the window and too tall for above or below: kept inside
        // it, at its left and bottom edges (-1).
        {TOOLTIP_KIND_SWATCH, 50, 30,
         "Color swatches.\nLeft click to select Color1, right click to select Color2.\n"
         "Hold CTRL to overwrite the swatch with the active color.\n\nRGB:  16, 32, 48\nHex:  #102030",
         0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        show_tooltip(c.index, c.x, c.y, true);
        ASSERT_TRUE(shown());
        EXPECT_EQ(str(tooltip_text()), c.want);
        TextSize size = measure_text(&font_bold, tooltip_text());
        EXPECT_EQ(node()->w, 12 + size.width);
        EXPECT_EQ(node()->h, 8 + size.height);
        EXPECT_EQ(node()->x, c.want_x < 0 ? max_i64(0, 200 - node()->w) : c.want_x);
        EXPECT_EQ(node()->y, c.want_y < 0 ? 100 - node()->h : c.want_y);
    }
}

TEST_F(TooltipTest, ColourPickReadOutShowsThePixelOverTheCheckerboard) {
    ui_node(0)->w = 400, ui_node(0)->h = 60;
    Image image = blank_image(4, 4);
    set_pixel(&image, 1, 2, 0x80FF0000);
    g_paint_document.canvas.image = image;
    ui_set_pointer_canvas(1, 2);
    show_tooltip(TOOLTIP_KIND_COLOR_PICK, 20, 10, true);
    ASSERT_TRUE(shown());
    std::string text = str(tooltip_text());
    EXPECT_EQ(text.rfind("RGBA: 255, 0, 0, 128\nHex:  #ff000080\nSwatch: ", 0), 0u) << text;
    TextSize size = measure_text(&font_bold, tooltip_text());
    EXPECT_EQ(node()->w, 12 + size.width + 2 * font_bold.space_width + 32);
    EXPECT_EQ(node()->h, 8 + size.height);
    EXPECT_EQ(node()->x, 30);
    EXPECT_EQ(node()->y, 60 - node()->h) << "kept inside the window";

    TestSurface s(400, 60, BG);
    target(s);
    draw(tooltip, s.all());
    i64 px = node()->x + 6, py = node()->y + 4;
    const u32 light = blend_pixel(0xFFEEEEEE, 0x80FF0000), dark = blend_pixel(0xFFDDDDDD, 0x80FF0000);
    EXPECT_EQ(s.at(px + 2, py + 2), light);
    EXPECT_EQ(s.at(px + 10, py + 2), dark);
    EXPECT_EQ(s.at(px, py), blend_pixel(light, 0x64000000));
    EXPECT_EQ(s.at(node()->x, node()->y), blend_pixel(BG, g_theme.tooltip_bg));
    // The text starts right of the preview, after two spaces' width.
    bool ink = false;
    for (i64 y = py; y < py + 12; y++) ink = ink || s.at(px + 32 + 2 * font_bold.space_width + 1, y) == 0xFF000000;
    EXPECT_TRUE(ink);
    free_image(&image);
}

}  // namespace
