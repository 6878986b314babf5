// The fields and the tooltip inside the running program: a click focuses a
// field, typing applies at once, Enter leaves, hovering shows help texts.
#include <string>

#include "paint/paint_document.h"
#include "input_fixture.h"
#include "ui/font.h"
#include "ui/text_field.h"
#include "ui/tooltip.h"

namespace {

struct FieldRouting : InputFixture {
    // Only queues the character; the field sees it when the test runs the next turn().
    void type(u32 unit) {
        InputEvent e = of(EVENT_CHARACTER);
        e.character.unit = unit;
        headless_queue_event(e);
    }
    // Reads the editor's text, which is still there after the field has lost the focus. The tests
    // use that to see what Enter left behind.
    std::string edited() const {
        Span s = text_field_text();
        return std::string(s.pointer, size_t(s.length));
    }
};

TEST_F(FieldRouting, TypingIntoAColourFieldAppliesAtOnceAndEnterLeaves) {
    click_node(ElementId::INPUT_RED);
    ASSERT_EQ(interaction.focused_field, ui_find(ElementId::INPUT_RED));
    type('7');
    turn();
    // The 7 replaces the old number and lands in the red byte, with no Enter needed.
    EXPECT_EQ(color_to_pixel(g_colours.colour1), 0xFF070000u);
    // Enter's own character arrives after the key has ended the editing.
    key(13, KEY_PRESSED);
    type('\n');
    key(13, KEY_RELEASED);
    turn();
    EXPECT_EQ(interaction.focused_field, 0u);
    // The newline came after the focus was gone, so it was not added to the text.
    EXPECT_EQ(edited(), "7");
    type('9');
    turn();
    EXPECT_EQ(color_to_pixel(g_colours.colour1), 0xFF070000u) << "no field has the focus";
}

TEST_F(FieldRouting, ClickOnTheRgbFieldSelectsTheNumberUnderThePointer) {
    g_paint_document.colours.colour1 = Colour{1, 128.0f / 255.0f, 0, 1};
    const UiNode *n = ui_find_node(ElementId::INPUT_RGB);
    ASSERT_NE(n, nullptr);
    i64 advance = font_input.largest_glyph_width + font_input.letter_spacing;
    // In 255,128,0 the 2 of 128 is the character at index 5, so the pointer goes five advances in
    // plus half a glyph.
    move(n->x + 1 + n->padding[SIDE_LEFT] + 5 * advance + advance / 2, n->y + n->h / 2);  // the 2 of 128
    press();
    release();
    turn();
    ASSERT_EQ(interaction.focused_field, ui_find(ElementId::INPUT_RGB));
    const TextEditor *e = text_field_editor();
    ASSERT_EQ(text_cursor_count(e), 1);
    EXPECT_EQ(edited(), "255,128,0");
    // The selection spans indices 4 to 7, the whole of 128 without its commas.
    EXPECT_EQ(text_cursor(e, 0)->anchor, 4);
    EXPECT_EQ(text_cursor(e, 0)->caret, 7);
    type('6');
    turn();
    // The 6 replaces just the selected 128, so green becomes 0x06 while red stays at 255.
    EXPECT_EQ(color_to_pixel(g_colours.colour1), 0xFFFF0600u);
}

TEST_F(FieldRouting, HoveringAToolButtonShowsItsHelpOffTheButtonAfterARest) {
    move_to_node(ElementId::TOOL_BRUSH);
    turn();
    const UiNode *tip = ui_find_node(ElementId::TOOLTIP);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->flags_a & NODE_A_DISABLED);
    // The rest is simulated by passing a time one second ahead, so the test need not wait.
    ui_tooltip_tick(platform_microseconds() + 1000000);
    EXPECT_FALSE(tip->flags_a & NODE_A_DISABLED);
    Span text = tooltip_text();
    EXPECT_EQ(std::string(text.pointer, size_t(text.length)), "Brush (B; Shift+click draws a straight line from the last point)");
    const UiNode *brush = ui_find_node(ElementId::TOOL_BRUSH);
    // The tip may sit below, above or to the right of the button, but must not cover it.
    EXPECT_TRUE(tip->y >= brush->y + brush->h || tip->y + tip->h <= brush->y || tip->x >= brush->x + brush->w);
    move_to_node(ElementId::CANVAS);
    turn();
    EXPECT_TRUE(tip->flags_a & NODE_A_DISABLED);
}

}  // namespace
