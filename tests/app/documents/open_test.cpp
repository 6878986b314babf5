// Opening files into the canvas: every delivered format, the title and the
// name read-out, the fitted view, the recent files, and what a failure leaves.
#include "paint/paint_document.h"
#include "app/canvas_controller.h"
#include "app/image_commands.h"
#include "paint/canvas_view.h"
#include "paint/resize.h"
#include "paint/view.h"
#include "documents_fixture.h"
#include "app/settings.h"

#include "app/events.h"
#include "app/popup_question.h"
#include "app/new_picture.h"
#include "app/save_prompt.h"

#include "ui/font.h"
#include "ui/input_state.h"
#include "ui/layout.h"

using OpenTest = DocumentFixture;

TEST_F(OpenTest, EachFormatBecomesTheCanvasWithItsNameInTheTitle) {
    std::string png = at("cat.png");
    std::vector<u32> pixels = pattern(5, 3);
    encode_to(png, 5, 3, pixels);
    struct Case {
        std::string path;
        i64 width, height;
        i64 x, y;
        u32 expected;  // 0: only the size is checked
        const char *name;
    };
    const Case cases[] = {
        {png, 5, 3, 4, 2, pixels[14], "cat.png"},
        {copy_fixture("rgb24.bmp", "cat.bmp"), 12, 10, 0, 0, 0xff42d9b7u, "cat.bmp"},
        {copy_fixture("transparent.gif", "cat.gif"), 16, 16, 1, 0, 0xff535bc2u, "cat.gif"},
        {copy_fixture("baseline.jpg", "cat.jpg"), 32, 24, 0, 0, 0, "cat.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Zoomed in and with a change pending, so that the open has something to undo.
        set_zoom_level(&g_paint_document.view, 4);
        canvas_pixels(&g_canvas)[0] = 0xff123456u;
        canvas_set_modified(&g_paint_document.canvas, true);
        open_path(c.path);
        EXPECT_EQ(g_canvas.image.width, c.width);
        EXPECT_EQ(g_canvas.image.height, c.height);
        if (c.expected) {
            EXPECT_EQ(canvas_pixel(c.x, c.y), c.expected);
        }
        EXPECT_EQ(title(), std::string("Pellimo  |  0.5.1  |  ") + c.name);
        EXPECT_EQ(readout(), c.name);
        EXPECT_EQ(text(strbuf_span(&g_document.path)), c.path);
        EXPECT_EQ(recent(0), c.path);
        EXPECT_EQ(undo_steps(), 0u);
        EXPECT_FALSE(g_canvas.modified);
        EXPECT_EQ(g_view.zoom, 1.0f);  // small pictures fit at 1
    }
    // The transparent corner of the GIF makes the canvas one with transparency.
    open_path(cases[2].path);
    EXPECT_TRUE(g_canvas.flags & CANVAS_TRANSPARENT);
}

TEST_F(OpenTest, ALargePictureIsZoomedOutUntilItFits) {
    std::string path = at("wide.png");
    encode_to(path, 3000, 1600, std::vector<u32>(3000 * 1600, 0xff808080u));
    set_zoom_level(&g_paint_document.view, 4);
    g_paint_document.view.pan_x = 50;
    open_path(path);
    UiNode *node = ui_find_node(ElementId::CANVAS);
    ASSERT_NE(node, nullptr);
    EXPECT_LT(g_view.zoom, 1.0f);
    EXPECT_LE(g_view.screen_w, node->w);
    EXPECT_LE(g_view.screen_h, node->h);
    EXPECT_EQ(g_view.pan_x, 0.0f);
}

TEST_F(OpenTest, RecentFilesPutTheLastOpenedFirst) {
    std::string a = at("a.png"), b = at("b.png");
    encode_to(a, 4, 4, pattern(4, 4));
    encode_to(b, 4, 4, pattern(4, 4));
    open_path(a);
    open_path(b);
    open_path(a);
    ASSERT_EQ(recent_file_count(), 2);
    EXPECT_EQ(recent(0), a);
    EXPECT_EQ(recent(1), b);
}

TEST_F(OpenTest, AFailedOpenChangesNothingAndSaysWhy) {
    std::string good = at("good.png");
    encode_to(good, 6, 6, pattern(6, 6));
    ASSERT_TRUE(open_reporting(good));
    std::string xcf = at("cat.xcf"), corrupt = at("bad.png"), noext = at("README");
    write_bytes(xcf, "gimp xcf file");
    write_bytes(corrupt, "\x89PNG\r\n\x1a\n not really");
    write_bytes(noext, "hello");
    // A GIF header of 16384 x 16384 pixels whose LZW data is one code.
    std::string cut = at("cut.gif");
    write_bytes(cut, std::string("GIF89a\x00\x40\x00\x40\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x00\x40\x00\x40"
                                 "\0\x02\x02\x4c\x01\0;", 35));
    // A PNG whose header declares 100000 x 100000 pixels: past the program's
    // own limit, which no setting lifts.
    std::string huge = at("huge.png"), words = at("notes.png");
    write_bytes(huge, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\xa8R\x0b\xc8"
                                  "\0\0\0\x0bIDATx\x9c" "c`\x80\0\0\0\x08\0\x01\xb7Xs\x95\0\0\0\0IEND\xae" "B`\x82",
                                  68));
    write_bytes(words, "just some words");
    // Pictures as large as good.png are now above the user's limit.
    std::string large = at("large.png");
    encode_to(large, 6, 6, pattern(6, 6));
    g_settings.large_picture_pixels = 36;
    struct Case {
        std::string path;
        i32 result;
        const char *message;
    };
    const Case cases[] = {
        {xcf, OPEN_NO_DECODER, "Could not open cat.xcf: no decoder for .xcf"},
        // Its first chunk claims more bytes than the file has.
        {corrupt, OPEN_TRUNCATED, "Could not open bad.png: the file is cut short: its data cannot fill the picture it "
                                  "declares"},
        {at("gone.png"), OPEN_MISSING, "Could not open gone.png: there is no such file"},
        {dir, OPEN_MISSING, nullptr},  // a folder is no file
        {noext, OPEN_NO_DECODER, "Could not open README: no decoder for a name without an extension"},
        {cut, OPEN_TRUNCATED, "Could not open cut.gif: the file is cut short: its data cannot fill the picture it "
                              "declares"},
        {large, OPEN_TOO_LARGE, "Could not open large.png: the picture is 6 x 6 pixels, at or above "
                                "large_picture_limit in config/settings.txt"},
        {huge, OPEN_TOO_LARGE, "Could not open huge.png: too large: 100000 x 100000 pixels, the limit is 65,535 a side"},
        {words, OPEN_NOT_A_PICTURE, "Could not open notes.png: not a picture file"},
    };
    std::vector<u32> before = canvas();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(open_image_file(span(c.path)), c.result);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(open_reporting(c.path));
        // The picture above the user's limit asks first (see below): here the
        // answer is no. Past the program's own limits there is nothing to ask.
        bool asks = c.path == large;
        EXPECT_EQ(question_shown(), asks);
        question_clicked(ElementId::BUTTON_QUESTION_NO);
        std::string out = testing::internal::GetCapturedStdout();
        if (asks) out = out.substr(out.find("question answered: no\n") + 22);
        if (c.message) {
            EXPECT_EQ(readout(), c.message);
            EXPECT_EQ(out, std::string(c.message) + "\n");
        }
        EXPECT_EQ(canvas(), before);
        EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  good.png");
        EXPECT_EQ(text(strbuf_span(&g_document.path)), good);
        EXPECT_EQ(recent_file_count(), 1);
        dismiss_document_message();
        EXPECT_EQ(readout(), "good.png");
    }
    g_settings.large_picture_pixels = app_settings_defaults().large_picture_pixels;
}

// A failure message stays for its time however the user goes on, and past it
// until the document changes; then the name comes back.
TEST_F(OpenTest, AMessageStaysUntilTheDocumentChangesAndItsTimeIsOver) {
    std::string good = at("good.png");
    encode_to(good, 6, 6, pattern(6, 6));
    open_path(good);
    const std::string message = "Could not open gone.png: there is no such file";
    testing::internal::CaptureStdout();
    show_document_message(span(message));
    testing::internal::GetCapturedStdout();
    i64 shown = platform_microseconds();
    EXPECT_EQ(follow_document_message(shown + DOCUMENT_MESSAGE_US * 10), -1);  // nothing changed yet
    EXPECT_EQ(readout(), message);
    g_paint_document.canvas.image.pixels[0] ^= 0xff;
    canvas_set_modified(&g_paint_document.canvas, true);  // counts as a change of the pixels
    i64 due = follow_document_message(shown + 1000);
    EXPECT_GE(due, shown + DOCUMENT_MESSAGE_US - 1000000);
    EXPECT_LE(due, shown + DOCUMENT_MESSAGE_US + 1000000);
    EXPECT_EQ(readout(), message);
    EXPECT_EQ(follow_document_message(due), -1);
    EXPECT_EQ(readout(), "*good.png");
}

// The question is the window's own pop-up: it takes the keys and clicks, and
// files opened meanwhile wait for its answer.
TEST_F(OpenTest, APictureAboveTheLimitAsksInTheWindowBeforeItOpens) {
    std::string large = at("large.png"), small = at("small.png");
    encode_to(large, 6, 6, pattern(6, 6));
    encode_to(small, 2, 2, pattern(2, 2));
    g_settings.large_picture_pixels = 36;
    struct Case {
        const char *name;
        u16 key;   // 0: a click on the button
        u8 button;
        bool opens;
    };
    const Case cases[] = {
        {"Esc", KEY_ESC, 0, false},
        {"Cancel", 0, ElementId::BUTTON_QUESTION_NO, false},
        {"Enter", KEY_ENTER, 0, true},
        {"Open", 0, ElementId::BUTTON_QUESTION_YES, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open_path(small);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(open_reporting(large));
        ASSERT_TRUE(question_shown());
        const UiNode *popup = ui_find_node(ElementId::QUESTION_POPUP);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->flags_a & NODE_A_DISABLED);
        EXPECT_EQ(text(ui_text(ui_find_node(ElementId::QUESTION_TEXT)->text)),
                  "large.png is 6 x 6 pixels (0 MiB). Open it anyway?");
        EXPECT_EQ(text(ui_text(ui_find_node(ElementId::BUTTON_QUESTION_YES)->text)), "Open");
        EXPECT_FALSE(question_lets_through(ui_find(ElementId::CANVAS)));
        // Another key is swallowed; a file opened meanwhile waits for the answer.
        key(KEY_B);
        queue_open_file(span(small));
        finish_imports();
        EXPECT_TRUE(question_shown());
        EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  small.png");
        if (c.key) key(c.key);
        else question_clicked(c.button);
        EXPECT_FALSE(question_shown());
        EXPECT_TRUE(popup->flags_a & NODE_A_DISABLED);
        finish_imports();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Could not open large.png: the picture is 6 x 6 pixels") != std::string::npos, !c.opens)
            << out;
        EXPECT_EQ(recent_file_count(), c.opens ? 2 : 1);
        if (c.opens) {
            EXPECT_EQ(recent(1), large);
        }
        EXPECT_EQ(recent(0), small);  // the waiting file came after it
        EXPECT_EQ(headless_last_dialog()->questions, 0);  // no outside dialog program
    }
    g_settings.large_picture_pixels = app_settings_defaults().large_picture_pixels;
}

// Keys pressed while a file is read act on the opened picture, as if it had
// opened at once.
// Keys that come while the file is read, or before its reading has even
// started (the first turn of a start with a file), act on the opened picture.
TEST_F(OpenTest, InputWhileAFileOpensWaitsForThePicture) {
    for (bool started : {true, false}) {
        SCOPED_TRACE(started ? "while read" : "before the reading starts");
        std::string path = at(started ? "cat.png" : "dog.png");
        std::vector<u32> pixels = pattern(4, 4);
        encode_to(path, 4, 4, pixels);
        ASSERT_TRUE(queue_open_file(span(path)));
        if (started) imports_turn(platform_microseconds());
        for (u16 k : {KEY_CTRL, KEY_SHIFT, KEY_I}) key(k, KEY_PRESSED);
        for (u16 k : {KEY_I, KEY_SHIFT, KEY_CTRL}) key(k, KEY_RELEASED);
        finish_imports();
        EXPECT_EQ(title(), std::string("Pellimo  |  0.5.1  |  ") + (started ? "cat.png" : "dog.png"));
        EXPECT_EQ(canvas_pixel(1, 1), pixels[5] ^ 0x00ffffffu);
    }
}

TEST_F(OpenTest, TheDialogOffersEveryDecoderExtensionAndStartsAtTheDocument) {
    std::string first = at("first.png"), second = copy_fixture("rgb24.bmp", "second.bmp");
    encode_to(first, 4, 4, pattern(4, 4));
    headless_script_dialog(DIALOG_OK, first.c_str());
    headless_script_dialog(DIALOG_OK, second.c_str());
    open_file_clicked(0);
    finish_imports();
    const HeadlessDialogRequest *request = headless_last_dialog();
    EXPECT_FALSE(request->save);
#ifdef PELLIMO_FAST_CODECS
    EXPECT_STREQ(request->extensions, "png,jpg,jpeg,webp,tif,tiff,gif,bmp");
#else
    EXPECT_STREQ(request->extensions, "png,jpg,jpeg,gif,bmp");
#endif
    EXPECT_STREQ(request->directory, "");
    EXPECT_STREQ(request->name, "");
    EXPECT_FALSE(interaction.file_dialog_open);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  first.png");

    open_file_clicked(0);
    finish_imports();
    EXPECT_STREQ(request->directory, dir.c_str());
    EXPECT_STREQ(request->name, "first.png");
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  second.bmp");
    EXPECT_EQ(g_canvas.image.width, 12);
}

TEST_F(OpenTest, CancellingOrAFailedDialogOpensNothing) {
    std::vector<u32> before = canvas();
    // CTRL of CTRL+O is let go while the dialog is up, where no event reaches the program.
    input_pressed(17, false, 0, 0, 0);
    headless_script_dialog(DIALOG_OK, "");
    open_file_shortcut();
    EXPECT_FALSE(input_held(17));
    EXPECT_EQ(canvas(), before);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1");
    EXPECT_EQ(readout(), "untitled");
    EXPECT_EQ(headless_last_dialog()->count, 1);

    open_file_shortcut();  // nothing scripted: the dialog cannot be shown
    EXPECT_EQ(readout(), "Could not show the file dialog");
    EXPECT_EQ(canvas(), before);
}

TEST_F(OpenTest, ReloadReadsTheFileAgainAndNewStartsBlankInColour2) {
    std::string path = at("cat.png");
    std::vector<u32> pixels = pattern(8, 8);
    encode_to(path, 8, 8, pixels);
    reload_clicked(0);  // no file yet: nothing happens
    EXPECT_EQ(g_canvas.image.width, 800);
    open_path(path);
    canvas_pixels(&g_canvas)[9] = 0xff00ff00u;
    canvas_set_modified(&g_paint_document.canvas, true);
    reload_clicked(0);  // unsaved changes: asked first
    ASSERT_TRUE(save_prompt_shown());
    save_prompt_clicked(ElementId::BUTTON_PROMPT_DISCARD);
    finish_imports();
    EXPECT_EQ(canvas(), pixels);
    EXPECT_FALSE(g_canvas.modified);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  cat.png");

    struct Case {
        Colour colour2;
        bool transparent;
    };
    for (Case c : {Case{{0.2f, 0.4f, 0.6f, 1}, false}, Case{{1, 0, 0, 0.5f}, true}}) {
        g_paint_document.colours.colour2 = c.colour2;
        new_document_shortcut();
        ASSERT_TRUE(new_picture_popup_open());
        accept_new_picture();
        EXPECT_EQ(g_canvas.image.width, 800);
        EXPECT_EQ(g_canvas.image.height, 600);
        EXPECT_EQ(canvas(), std::vector<u32>(800 * 600, color_to_pixel(c.colour2)));
        EXPECT_EQ((g_canvas.flags & CANVAS_TRANSPARENT) != 0, c.transparent);
        EXPECT_EQ(title(), "Pellimo  |  0.5.1");
        EXPECT_EQ(readout(), "untitled");
        EXPECT_EQ(g_document.path.length, 0);
        EXPECT_EQ(undo_steps(), 0u);
    }
    reload_clicked(0);  // the new document has no file to reload
    EXPECT_EQ(g_canvas.image.width, 800);
}

// A new canvas, and a crop taken back, show the whole picture whatever the
// zoom before.
TEST_F(OpenTest, ANewCanvasAndAnUndoneCropFitTheView) {
    const Rect node = canvas_node_rect();
    auto zoom_to = [](f32 level) {
        set_zoom_level(&g_paint_document.view, level);
        update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, canvas_node_rect());
    };
    auto whole_in_view = [&] {
        Rect p = canvas_rect_to_window(&g_view, Rect{0, 0, g_canvas.image.width, g_canvas.image.height});
        return p.x >= node.x && p.y >= node.y && p.x + p.w <= node.x + node.w && p.y + p.h <= node.y + node.h;
    };
    zoom_to(4);
    ASSERT_FALSE(whole_in_view());
    new_document_shortcut();
    accept_new_picture();
    EXPECT_TRUE(whole_in_view());

    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    g_paint_document.tools.selection = Rect{10, 10, 50, 40};
    finish_paint_operation(&target, select_crop(&target));
    ASSERT_EQ(g_canvas.image.width, 50);
    zoom_to(8);
    undo_command();
    EXPECT_EQ(g_canvas.image.width, 800);
    EXPECT_TRUE(whole_in_view());
    // A size change that still fits keeps the zoom: the crop redone at 100 %.
    zoom_to(1);
    redo_command();
    EXPECT_EQ(g_canvas.image.width, 50);
    EXPECT_EQ(g_view.zoom, 1.0f);
}

TEST_F(OpenTest, ARecentFileOpensFromTheLineUnderThePointer) {
    std::string a = at("a.png"), b = copy_fixture("rgb24.bmp", "b.bmp");
    encode_to(a, 4, 4, pattern(4, 4));
    open_path(a);
    open_path(b);  // the list is now b, a
    new_document_shortcut();
    accept_new_picture();
    // The menu is open, so the container has its place and its two lines.
    u32 popup = ui_find(ElementId::MAIN_MENU_POPUP);
    ASSERT_NE(popup, 0u);
    ui_set_node_hidden(popup, false);
    ui_set_open_popup(popup);
    layout_interface(1280, 720);
    u32 n = ui_find(ElementId::RECENT_FILES_CONTAINER);
    ASSERT_NE(n, 0u);
    const UiNode *node = ui_node(n);
    i64 left = node->x + node->padding[SIDE_LEFT], top = node->y + node->padding[SIDE_TOP];
    i64 line = font_bold.line_height;

    ui_set_pointer_window(node->x + 1, top + line + 1);  // in the left padding
    recent_file_clicked(n);
    EXPECT_EQ(g_document.path.length, 0);

    ui_set_pointer_window(left + 2, top + 2 * line + 1);  // below the last line
    recent_file_clicked(n);
    EXPECT_EQ(g_document.path.length, 0);

    ui_set_pointer_window(left + 2, top + line + 1);  // the second line
    recent_file_clicked(n);
    finish_imports();
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  a.png");
    EXPECT_EQ(recent(0), a);
    EXPECT_EQ(interaction.open_popup, 0u);  // a successful file command closes the menu
}

TEST_F(OpenTest, TheCommandLineFileIsOpenedAtStartUp) {
    std::string path = at("given.png");
    encode_to(path, 4, 4, pattern(4, 4));
    headless_set_command_line_file(path.c_str());
    open_command_line_file(platform_command_line_file());
    finish_imports();
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  given.png");
    headless_set_command_line_file("");
    open_command_line_file(platform_command_line_file());
    finish_imports();
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  given.png");
    EXPECT_EQ(readout(), "given.png");
}

TEST_F(OpenTest, AnImportedPictureBecomingTheCanvasTakesItsFile) {
    set_pending_document_path(SPAN_LITERAL("/pics/pasted.gif"));
    adopt_pending_document_path();
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  pasted.gif");
    EXPECT_EQ(g_document.pending_path.length, 0);
    adopt_pending_document_path();  // nothing pending: the document has no file
    EXPECT_EQ(title(), "Pellimo  |  0.5.1");
}
