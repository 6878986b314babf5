// Keyboard shortcuts and the tools held down by a key.
#include "paint/paint_document.h"
#include "input_fixture.h"

using Shortcuts = InputFixture;

// Runs each row through the same steps and compares the tools and colours afterwards. Some letters
// appear with and without Ctrl: A alone picks the air brush while Ctrl+A leaves the brush, so a
// chord must not fall through to the plain key.
TEST_F(Shortcuts, KeysChooseToolsAndColours) {
    struct Case {
        u16 key;
        bool ctrl;
        u8 tool;        // current and last tool afterwards
        bool swapped;   // Colour 1 and Colour 2 exchanged
        u8 active;
    };
    // Each case starts from the brush with Colour 1 active and black on white.
    static const Case cases[] = {
        {'B', false, TOOL_BRUSH, false, 0},        {'A', false, TOOL_AIR_BRUSH, false, 0},
        {'A', true, TOOL_BRUSH, false, 0},         {'E', false, TOOL_ERASER, false, 0},
        {'F', false, TOOL_FILL, false, 0},         {'G', false, TOOL_GRADIENT, false, 0},
        {'T', false, TOOL_TEXT, false, 0},         {'M', false, TOOL_ZOOM, false, 0},
        {'H', false, TOOL_PAN, false, 0},          {'S', false, TOOL_SELECT_RECT, false, 0},
        {'S', true, TOOL_BRUSH, false, 0},         {'L', false, TOOL_SELECT_OUTLINE, false, 0},
        {'W', false, TOOL_SELECT_FILL, false, 0},  {'K', false, TOOL_COLOR_PICKER, false, 0},
        {'X', false, TOOL_BRUSH, true, 0},         {'X', true, TOOL_BRUSH, false, 0},
        {'2', false, TOOL_BRUSH, false, 1},        {'Q', false, TOOL_BRUSH, false, 0},
        {'U', false, TOOL_SHAPE, false, 0},
    };
    for (const Case &c : cases) {
        // Only the tools and colours are put back between rows; other state, such as the selection
        // made by Ctrl+A, is not reset here.
        g_paint_document.tools.current_tool = g_paint_document.tools.last_tool = TOOL_BRUSH;
        g_paint_document.colours = working_colours_initial();
        move_canvas(10, 10);
        if (c.ctrl) chord(c.key);
        else tap(c.key);
        turn();
        SCOPED_TRACE(testing::Message() << "key " << char(c.key) << (c.ctrl ? " with ctrl" : ""));
        EXPECT_EQ(g_tools.current_tool, c.tool);
        EXPECT_EQ(g_tools.last_tool, c.tool);
        // Red alone tells the two colours apart: black has 0 and white has 1, so colour1.r reads 1
        // after X and 0 after Ctrl+X.
        EXPECT_EQ(g_colours.colour1.r, c.swapped ? 1.f : 0.f);
        EXPECT_EQ(g_colours.active, c.active);
    }
    // Key 2 makes Colour 2 active first, so the final 0 shows that key 1 switched back and not
    // that nothing happened.
    tap('2');
    tap('1');
    turn();
    EXPECT_EQ(g_colours.active, 0);
}

TEST_F(Shortcuts, SpaceHoldsPanAndGivesTheToolBack) {
    move_canvas(10, 10);
    tap('E');
    key(KEY_SPACE, KEY_PRESSED);
    // A held key repeats. If a repeat counted as a new press, pan could be remembered as the tool
    // to return to; the check that last_tool is still the eraser guards against that.
    key(KEY_SPACE, KEY_REPEATED);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_PAN);
    EXPECT_EQ(g_tools.last_tool, TOOL_ERASER);
    key(KEY_SPACE, KEY_RELEASED);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_ERASER);

    // With pan chosen for good, Space changes nothing and its release keeps pan.
    tap('H');
    key(KEY_SPACE, KEY_PRESSED);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_PAN);
    // H has set both current_tool and last_tool to pan, so going back to the last tool still gives
    // pan.
    key(KEY_SPACE, KEY_RELEASED);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_PAN);
    EXPECT_EQ(g_tools.last_tool, TOOL_PAN);
}

TEST_F(Shortcuts, ZHoldsThePickerUnlessCtrlIsDown) {
    move_canvas(10, 10);
    key('Z', KEY_PRESSED);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_COLOR_PICKER);
    EXPECT_EQ(g_tools.last_tool, TOOL_BRUSH);
    // Moving while Z is held keeps the picker.
    move_canvas(12, 12);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_COLOR_PICKER);
    key('Z', KEY_RELEASED);
    move_canvas(13, 13);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);

    // Ctrl goes down before Z and comes up after it, so Z is never seen here without Ctrl.
    chord('Z');
    move_canvas(14, 14);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);

    // A picker chosen with its key stays after Z comes up.
    tap('K');
    tap('Z');
    move_canvas(15, 15);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_COLOR_PICKER);
    EXPECT_EQ(g_tools.last_tool, TOOL_COLOR_PICKER);
}

TEST_F(Shortcuts, EscapeClosesTheMenuBeforeItClearsTheSelection) {
    // The rectangle is set directly, without a drag. Its width is still 3 after the first Escape,
    // which went to the menu alone, and 0 after the second.
    g_paint_document.tools.selection = Rect{1, 2, 3, 4};
    click_node(ElementId::MAIN_MENU_TOGGLE);
    ASSERT_NE(interaction.open_popup, 0u);
    tap(KEY_ESC);
    turn();
    EXPECT_EQ(interaction.open_popup, 0u);
    EXPECT_TRUE(ui_find_node(ElementId::MAIN_MENU_POPUP)->flags_a & NODE_A_DISABLED);
    EXPECT_EQ(g_tools.selection.w, 3);
    tap(KEY_ESC);
    turn();
    EXPECT_EQ(g_tools.selection.w, 0);
    EXPECT_EQ(g_tools.selection.h, 0);
}

TEST_F(Shortcuts, AFocusedFieldTakesTheKeysUntilEnter) {
    ui_set_focused_field(ui_find(ElementId::INPUT_HEX));
    ASSERT_NE(interaction.focused_field, 0u);
    tap('E');
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
    key(13, KEY_PRESSED);
    // Enter arrives as a key press, a line feed character (10) and a release, all in one turn;
    // after them the focus is gone and E chooses a tool again.
    InputEvent typed = of(EVENT_CHARACTER);
    typed.character.unit = 10;
    headless_queue_event(typed);
    key(13, KEY_RELEASED);
    turn();
    EXPECT_EQ(interaction.focused_field, 0u);
    tap('E');
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_ERASER);
}
