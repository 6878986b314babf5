// The New pop-up and the quit keys inside the running program.
#include <string>

#include "app/document.h"
#include "app/new_picture.h"
#include "app/save_prompt.h"
#include "input_fixture.h"
#include "plugin/plugin_host.h"
#include "ui/text_field.h"
#include "ui/ui_hooks.h"

// Drives the size pop-up and the quit keys through queued input and checks the canvas, the save
// prompt and the running flag that result. The input helpers only queue events; nothing reaches
// the program until turn() or app_turn() runs, so a check has to follow one of them. new_picture()
// does the whole round from Ctrl+N to Enter, while field(), message() and shown() read the
// interface back. Tests start from the fixture's 800 x 600 canvas, so a width of 800 stands for an
// unchanged picture.
struct FileKeys : InputFixture {
    // Queues one character event per byte, so the text has to be ASCII; a multi-byte UTF-8
    // character would arrive as several units.
    void type(const char *text) {
        for (const char *c = text; *c; c++) {
            InputEvent e = of(EVENT_CHARACTER);
            e.character.unit = (u8)*c;
            headless_queue_event(e);
        }
    }
    // Asks the field's hook for its text. The returned length marks the end of the string, so no
    // terminator is needed; a field without a hook reads as empty.
    static std::string field(u8 element_id) {
        const UiHookSlot<UiValueText> &slot = ui_hooks()->input_values[element_id];
        char text[32];
        i64 n = slot.call ? slot.call(slot.user, text, sizeof text) : 0;
        return std::string(text, (size_t)n);
    }
    static std::string message() {
        const UiNode *n = ui_find_node(ElementId::FILE_NAME);
        Span s = n ? ui_text(n->text) : Span{0, ""};
        return std::string(s.pointer, (size_t)s.length);
    }
    static bool shown(u8 element_id) {
        const UiNode *n = ui_find_node(element_id);
        return n && !(n->flags_a & NODE_A_DISABLED);
    }
    // New with a typed size: the width field has the focus with its text selected.
    void new_picture(const char *width, const char *height) {
        chord('N');
        turn();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(new_picture_popup_open());
        type(width);
        tap(KEY_TAB);
        type("\t");  // the window system sends the key's character too
        type(height);
        tap(KEY_ENTER);
        turn();
    }
};

TEST_F(FileKeys, NewAsksForTheSizeAndProposesTheLastOneUsed) {
    chord('N');
    turn();
    ASSERT_TRUE(new_picture_popup_open());
    EXPECT_EQ(ui_node(interaction.focused_field)->element_id, ElementId::INPUT_NEW_WIDTH);
    EXPECT_EQ(field(ElementId::INPUT_NEW_WIDTH), "800");
    EXPECT_EQ(field(ElementId::INPUT_NEW_HEIGHT), "600");
    EXPECT_FALSE(shown(ElementId::BUTTON_NEW_FROM_CLIPBOARD));  // nothing on the clipboard
    // Without the button the background choice still has a row of its own.
    layout_interface(1280, 720);
    const UiNode *height = ui_find_node(ElementId::INPUT_NEW_HEIGHT);
    EXPECT_GE(ui_find_node(ElementId::TOGGLE_NEW_TRANSPARENT)->y, height->y + height->h);
    tap(KEY_ESC);
    turn();
    EXPECT_FALSE(new_picture_popup_open());

    g_paint_document.colours.colour2 = Colour{0.2f, 0.4f, 0.6f, 1};
    new_picture("1024", "256");
    EXPECT_FALSE(new_picture_popup_open());
    EXPECT_EQ(g_canvas.image.width, 1024);
    EXPECT_EQ(g_canvas.image.height, 256);
    // Pixel (1023, 255) is the last one, index 255 * 1024 + 1023 = 262143, so the fill with Colour
    // 2 has to reach the very end.
    EXPECT_EQ(pixel(1023, 255), color_to_pixel(g_colours.colour2));

    // Enter without a focused field takes the proposal: the last size.
    chord('N');
    turn();
    EXPECT_EQ(field(ElementId::INPUT_NEW_WIDTH), "1024");
    EXPECT_EQ(field(ElementId::INPUT_NEW_HEIGHT), "256");
    // The click does two jobs: it chooses a transparent background, hence pixel value 0 below, and
    // it takes the focus off the width field.
    click_node(ElementId::TOGGLE_NEW_TRANSPARENT);
    EXPECT_EQ(interaction.focused_field, 0u);
    tap(KEY_ENTER);
    turn();
    EXPECT_EQ(g_canvas.image.width, 1024);
    EXPECT_EQ(pixel(5, 5), 0u);
}

TEST_F(FileKeys, ASizeThePictureCannotHaveIsSaidAndCanBeMended) {
    struct Case {
        const char *width, *height;
    };
    // 65536 x 1 is refused for its side and not its area, as it has fewer pixels than the 262144
    // of the 1024 x 256 picture accepted in the test above; 65535 x 65535 would need 4294836225.
    static const Case cases[] = {{"0", "10"}, {"10", "x"}, {"-5", "10"}, {"65536", "1"}, {"65535", "65535"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        new_picture(c.width, c.height);
        EXPECT_TRUE(new_picture_popup_open());
        // Compares just the first 29 characters, the length of the expected text, so whatever
        // follows them may differ.
        EXPECT_EQ(message().substr(0, 29), "Could not start a new picture");
        EXPECT_EQ(g_canvas.image.width, 800);
        tap(KEY_ESC);
        turn();
        EXPECT_FALSE(new_picture_popup_open());
    }
}

TEST_F(FileKeys, TheClipboardsPictureGivesItsSize) {
    u32 pixels[6] = {0xff000000u, 0xffffffffu, 0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xff808080u};
    Image image = {3, 2, (u8 *)pixels, sizeof pixels, 0, {}};
    PluginFileSpan png = {};
    ASSERT_EQ(encode_image(find_encoder(SPAN_LITERAL("png")), &image, &png), 0);
    ClipboardItem item = {SPAN_LITERAL("image/png"), Span{(i64)png.length, (const char *)png.bytes}, nullptr, nullptr,
                          nullptr};
    headless_set_clipboard(&item, 1);
    mem_free(png.bytes);
    chord('N');
    turn();
    ASSERT_TRUE(shown(ElementId::BUTTON_NEW_FROM_CLIPBOARD));
    layout_interface(1280, 720);
    const UiNode *button = ui_find_node(ElementId::BUTTON_NEW_FROM_CLIPBOARD);
    EXPECT_EQ(std::string(ui_text(button->text).pointer, (size_t)ui_text(button->text).length),
              "Clipboard size (3 x 2)");
    click_node(ElementId::BUTTON_NEW_FROM_CLIPBOARD);
    EXPECT_EQ(field(ElementId::INPUT_NEW_WIDTH), "3");
    click_node(ElementId::BUTTON_NEW_CREATE);
    EXPECT_EQ(g_canvas.image.width, 3);
    EXPECT_EQ(g_canvas.image.height, 2);
}

TEST_F(FileKeys, NewAndTheQuitKeysAskBeforeDroppingChanges) {
    canvas_set_modified(&g_paint_document.canvas, true);
    new_picture("20", "10");
    EXPECT_TRUE(save_prompt_shown());
    tap(KEY_ESC);  // Cancel keeps the picture
    turn();
    EXPECT_EQ(g_canvas.image.width, 800);

    for (u16 k : {u16('Q'), u16('W')}) {
        SCOPED_TRACE(char(k));
        chord(k);
        turn();
        EXPECT_TRUE(save_prompt_shown());
        tap(KEY_ESC);
        turn();
        EXPECT_TRUE(g_app.running);
    }
    chord('W');
    tap('D');  // Don't save
    // Both keys are handled in this one call. It returns false once the program stops, so turn(),
    // which asserts true, cannot be used here.
    EXPECT_FALSE(app_turn());
    EXPECT_FALSE(g_app.running);
}

TEST_F(FileKeys, QuitEndsAtOnceWithNothingUnsaved) {
    chord('Q');
    EXPECT_FALSE(app_turn());
    EXPECT_FALSE(save_prompt_shown());
    EXPECT_FALSE(g_app.running);
}
