// The focused field: the focusing click, keys and characters, the clipboard,
// and what a field looks like while it is edited.
#include <string>

#include "paint/paint_document.h"
#include "paint/colour_ops.h"
#include "platform_headless/headless.h"
#include "ui/text_field.h"
#include "paint/widgets/widget_fixture.h"

namespace {

// Drives one focused text field through its event interface and checks the text, the selection and
// the returned TextFieldResult after each step. A test adds an INPUT node, focuses it at a pointer
// x, and then sends key and character events. Modifier keys are not part of those events: they are
// held in separate input state, so hold() has to come before the key it should affect. The last
// tests draw the field on an 80 x 24 surface and compare single pixels, which ties them to the
// cell geometry below.
constexpr u32 BG = 0xFF808080;
constexpr u32 INK = 0xFF000000;
constexpr u32 ACTIVE_FILL = 0xFFFFCC66;  // the field box with the focus

// A field at x 10 with left padding 4: inside its one-pixel border the first
// cell starts at x0 = 15; the test input font's cells are 6 wide (widest
// glyph 7, spacing -1) and its glyphs lie 2 rows below y0 = 5.
constexpr i64 X0 = 15;
// Cell n starts at 15 + 6n, so X0 + 5 * CELL + 3 is 48, the middle of cell 5, which is the 2 of
// 128 in "255,128,0".
constexpr i64 CELL = 6;

class TextFieldTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        headless_reset(100, 100);
        // Modifier state lives outside the fixture, so a test that stopped while Ctrl was held
        // would otherwise turn the next test's typing into shortcuts.
        input_released(INPUT_CTRL, false, 0, 0, 0);
        input_released(INPUT_SHIFT, false, 0, 0, 0);
        input_released(INPUT_ALT, false, 0, 0, 0);
        new_widget_tree(80, 24);
    }
    // Returns the node index, which focusing and drawing take, not the element id. The box covers
    // x 10 to 69 and y 2 to 21; the paddings put the text origin at (15, 5).
    u32 field(u8 element_id) {
        u32 index = add_widget(NodeClass::INPUT, element_id, Rect{10, 2, 60, 20});
        ui_node(index)->padding[SIDE_LEFT] = 4;
        ui_node(index)->padding[SIDE_TOP] = 2;
        return index;
    }
};

std::string edited(void) {
    Span s = text_field_text();
    return std::string(s.pointer, size_t(s.length));
}

// Gives byte offsets as {anchor, caret}. The caret is the smaller one when the selection was
// extended to the left.
std::pair<i32, i32> selection(void) {
    const TextEditor *e = text_field_editor();
    EXPECT_EQ(text_cursor_count(e), 1);
    return {text_cursor(e, 0)->anchor, text_cursor(e, 0)->caret};
}

TextFieldResult key(u16 code, u8 state = KEY_PRESSED) {
    InputEvent e = {};
    e.type = EVENT_KEY;
    e.key.state = state;
    e.key.key = code;
    return text_field_event(&e);
}

// Takes a character code, not UTF-8 bytes: 0xE9 goes in as one unit and shows up in the text as
// two bytes.
TextFieldResult character(u32 unit) {
    InputEvent e = {};
    e.type = EVENT_CHARACTER;
    e.character.unit = unit;
    return text_field_event(&e);
}

void hold(u16 index, bool held) {
    if (held) input_pressed(index, false, 0, 0, 1);
    else input_released(index, false, 0, 0, 1);
}

void set_clipboard_text(Span text) {
    ClipboardItem item = {SPAN_LITERAL(CLIPBOARD_TEXT), text, nullptr, nullptr, nullptr};
    headless_set_clipboard(&item, 1);
}

// A null span reads as the empty string, so an empty clipboard can be compared like any other
// content.
std::string clipboard_text(void) {
    Span s = headless_clipboard(SPAN_LITERAL(CLIPBOARD_TEXT));
    return std::string(s.pointer ? s.pointer : "", size_t(s.length));
}

TEST_F(TextFieldTest, FocusSelectsTheWholeValueAndTypingReplacesIt) {
    // 0.2 * 255 is 51, so the field opens with two bytes and the selection is {0, 2}.
    g_paint_document.colours.colour1 = Colour{0.2f, 0, 0, 1};
    u32 red = field(ElementId::INPUT_RED);
    focus_text_field(red, 0);
    EXPECT_EQ(interaction.focused_field, red);
    EXPECT_EQ(edited(), "51");
    EXPECT_EQ(selection(), (std::pair<i32, i32>{0, 2}));
    TextFieldResult r = character('7');
    EXPECT_TRUE(r.repaint);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(edited(), "7");
    // What the shell does with a change: the colour follows at once.
    commit_input(&g_paint_document.colours, &g_paint_document.tools, ElementId::INPUT_RED, text_field_text());
    EXPECT_EQ(color_to_pixel(g_colours.colour1), 0xFF070000u);
}

TEST_F(TextFieldTest, ClickOnTheRgbFieldSelectsTheNumberUnderThePointer) {
    g_paint_document.colours.colour1 = Colour{1, 128.0f / 255.0f, 0, 1};  // "255,128,0"
    u32 rgb = field(ElementId::INPUT_RGB);
    struct Case {
        const char *what;
        i64 x;
        std::pair<i32, i32> want;
    };
    // Offsets count bytes of "255,128,0": 255 is 0 to 3, 128 is 4 to 7 and the last 0 is 8 to 9. A
    // comma belongs to the number on its left, and a click beyond either end takes the nearest
    // number.
    const Case cases[] = {
        {"on the 2 of 128", X0 + 5 * CELL + 3, {4, 7}},
        {"on the 1 of 128", X0 + 4 * CELL + 3, {4, 7}},
        {"in the gap before the 1: the glyph to the right", X0 + 3 * CELL + 6, {4, 7}},
        {"on the comma after 255", X0 + 3 * CELL + 3, {0, 3}},
        {"left of the text", 0, {0, 3}},
        {"right of the text", 500, {8, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // From the second case on the field already has the focus, so this also checks that
        // focusing again replaces the old selection.
        focus_text_field(rgb, c.x);
        EXPECT_EQ(edited(), "255,128,0");
        EXPECT_EQ(selection(), c.want);
    }
}

TEST_F(TextFieldTest, CtrlKeysAndCharacters) {
    u32 hex = field(ElementId::INPUT_HEX);
    focus_text_field(hex, 0);  // "#000000", all selected
    key(36);                   // Home
    EXPECT_EQ(selection(), (std::pair<i32, i32>{0, 0}));
    TextFieldResult r = key('A');  // no Ctrl: the character event types the letter
    EXPECT_FALSE(r.repaint);
    EXPECT_EQ(selection(), (std::pair<i32, i32>{0, 0}));

    hold(INPUT_CTRL, true);
    r = character('a');  // Ctrl+A also arrives as a character: not typed
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(edited(), "#000000");
    r = key('A');
    EXPECT_TRUE(r.repaint);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(selection(), (std::pair<i32, i32>{0, 7}));
    hold(INPUT_ALT, true);  // AltGr: Ctrl and Alt together do type
    character('@');
    // All seven bytes were selected by Ctrl+A, so the typed character replaces them.
    EXPECT_EQ(edited(), "@");
    hold(INPUT_ALT, false);
    hold(INPUT_CTRL, false);

    character(0xE9);
    EXPECT_EQ(edited(), "@\xC3\xA9");
    hold(INPUT_SHIFT, true);
    key(37);  // Shift+Left selects the whole é
    EXPECT_EQ(selection(), (std::pair<i32, i32>{3, 1}));
    // Letting go of Shift must keep the selection. If it collapsed to the caret at 1, the next key
    // would delete the @ and leave the é.
    key(16, KEY_RELEASED);
    hold(INPUT_SHIFT, false);
    r = key(8);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(edited(), "@");
}

TEST_F(TextFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
    g_paint_document.colours.colour1 = Colour{1, 128.0f / 255.0f, 0, 1};
    u32 rgb = field(ElementId::INPUT_RGB);
    // A marker: if copying an empty selection wrote to the clipboard, this text would be gone.
    set_clipboard_text(SPAN_LITERAL("keep"));
    focus_text_field(rgb, X0 + 5 * CELL + 3);  // "128" selected
    hold(INPUT_CTRL, true);

    key(36);  // Home: nothing selected
    TextFieldResult r = key('C');
    EXPECT_FALSE(r.repaint);
    EXPECT_EQ(clipboard_text(), "keep") << "an empty selection copies nothing";

    // Home dropped the selection, so the field is focused again to select 128 before copying.
    focus_text_field(rgb, X0 + 5 * CELL + 3);
    key('C');
    EXPECT_EQ(clipboard_text(), "128");
    r = key('X');
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(edited(), "255,,0");
    r = key('V');  // the caret sits where 128 was
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(edited(), "255,128,0");

    // With nothing to paste the event still asks for a repaint, but it must not report a change,
    // since the shell commits the value on one.
    headless_set_clipboard(nullptr, 0);
    r = key('V');
    EXPECT_TRUE(r.repaint);
    EXPECT_FALSE(r.changed) << "no text on the clipboard";
    EXPECT_EQ(edited(), "255,128,0");
    hold(INPUT_CTRL, false);
}

TEST_F(TextFieldTest, PastedTextIsBoundedAndDrawnInsideTheField) {
    u32 alpha = field(ElementId::INPUT_ALPHA);
    // Twice the limit, so the paste has to be cut. The span only points into this string, which
    // stays alive until the test ends.
    std::string huge(size_t(TEXT_EDIT_MAX_BYTES) * 2, '9');
    set_clipboard_text(Span{i64(huge.size()), huge.data()});
    focus_text_field(alpha, 0);
    hold(INPUT_CTRL, true);
    EXPECT_TRUE(key('V').changed);
    hold(INPUT_CTRL, false);
    EXPECT_EQ(text_field_text().length, TEXT_EDIT_MAX_BYTES);

    TestSurface s(80, 24, BG);
    target(s);
    draw(alpha, s.all());
    // x 69 is the last column of the box. The long text runs far past it, so an intact border and
    // untouched background to its right show that drawing is clipped.
    for (i64 y = 2; y < 22; y++) EXPECT_EQ(s.at(69, y), 0xFF887700u) << "right border, row " << y;
    for (i64 y = 0; y < 24; y++)
        for (i64 x = 70; x < 80; x++) ASSERT_EQ(s.at(x, y), BG) << x << "," << y;
    EXPECT_TRUE(s.guards_intact());
}

// Looks at the eight glyph rows only, starting at 5 + 2 = 7. It wants the exact ink colour, so the
// blended caret does not count as ink.
bool ink_in_column(const TestSurface &s, i64 x) {
    for (i64 y = 7; y < 15; y++)
        if (s.at(x, y) == INK) return true;
    return false;
}

TEST_F(TextFieldTest, MultiByteCharacterTakesOneCellAndTheCaretFollowsTheCells) {
    u32 blue = field(ElementId::INPUT_BLUE);
    focus_text_field(blue, 0);
    character('1');
    character(0xE9);
    character('2');
    // The literal is split because a hex escape takes in all hex digits after it: \xA92 would be
    // read as one escape.
    ASSERT_EQ(edited(), "1\xC3\xA9" "2");
    TestSurface s(80, 24, BG);
    target(s);
    draw(blue, s.all());
    // '1' (5 wide) centred in cell 0, the replacement glyph (7 wide) filling
    // cell 1, '2' in cell 2 and nothing after it.
    EXPECT_FALSE(ink_in_column(s, X0));
    for (i64 x = X0 + 1; x < X0 + 3 * CELL - 1; x++) EXPECT_TRUE(ink_in_column(s, x)) << x;
    // Columns 32 and 33 are left out of both loops because the caret stands there. It follows
    // three cells, not four bytes, which would put it near x 39.
    for (i64 x = X0 + 3 * CELL + 1; x < 69; x++) EXPECT_FALSE(ink_in_column(s, x)) << x;
    // The caret after the third character, two pixels wide from the inner top.
    const u32 caret = blend_pixel(ACTIVE_FILL, 0xDC785000);
    EXPECT_EQ(s.at(X0 + 3 * CELL - 1, 4), caret);
    EXPECT_EQ(s.at(X0 + 3 * CELL, 4), caret);
    EXPECT_EQ(s.at(X0 + 3 * CELL + 1, 4), ACTIVE_FILL);
    EXPECT_EQ(s.at(X0 + 3 * CELL, 3 + 17), caret);
}

TEST_F(TextFieldTest, SelectionCoversItsCellsOnlyWhileFocused) {
    g_paint_document.colours.colour1 = Colour{1, 128.0f / 255.0f, 0, 1};
    u32 rgb = field(ElementId::INPUT_RGB);
    focus_text_field(rgb, X0 + 5 * CELL + 3);  // cells 4 to 6
    TestSurface s(80, 24, BG);
    target(s);
    draw(rgb, s.all());
    // Built in drawing order: the translucent selection over the active fill, then the outline
    // over that result. Swapping the two gives other colours.
    const u32 selected = blend_pixel(ACTIVE_FILL, 0xC8FFFFFF);
    const u32 outline = blend_pixel(selected, 0xC8785000);
    EXPECT_EQ(s.at(X0 + 4 * CELL - 1, 4), ACTIVE_FILL);
    EXPECT_EQ(s.at(X0 + 4 * CELL, 4), outline);
    EXPECT_EQ(s.at(X0 + 4 * CELL + 1, 4), selected);
    EXPECT_EQ(s.at(X0 + 4 * CELL + 1, 3), outline);

    // Index 0 takes the focus away. The same pixel must then be plain white, with neither the
    // active fill nor a leftover selection.
    ui_set_focused_field(0);
    TestSurface unfocused(80, 24, BG);
    target(unfocused);
    draw(rgb, unfocused.all());
    EXPECT_EQ(unfocused.at(X0 + 4 * CELL + 1, 4), 0xFFFFFFFFu) << "the plain field box";
}

}  // namespace
