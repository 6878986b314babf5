// CTRL+V and dropped files: the first source that gives a whole picture makes
// it the floating selection at the top-left of the visible canvas (at the
// pointer with CTRL+SHIFT+V, at the drop point for a drop), pixel for pixel;
// anything unusable from another program changes nothing.
#include <cstring>

#include "paint/paint_document.h"
#include "clipboard_fixture.h"
#include "paint/resize.h"
#include "app/document_import.h"

namespace {

void put_u32(u8 *p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}

// A BMP file as other programs write it: a 40-byte header, rows from the
// bottom up, B, G, R, A bytes.
std::vector<u8> bmp_file(i64 w, i64 h, const std::vector<u32> &pixels) {
    std::vector<u8> b(54 + pixels.size() * 4, 0);
    b[0] = 'B', b[1] = 'M';
    put_u32(&b[2], (u32)b.size());
    put_u32(&b[10], 54);
    put_u32(&b[14], 40);
    put_u32(&b[18], (u32)w);
    put_u32(&b[22], (u32)h);
    b[26] = 1, b[28] = 32;
    put_u32(&b[34], (u32)(pixels.size() * 4));
    for (i64 y = 0; y < h; y++) memcpy(&b[54 + (h - 1 - y) * w * 4], &pixels[y * w], (size_t)w * 4);
    return b;
}

// Chunks whose lengths add up, with a header promising a w x h picture and
// no pixels behind it (checksums are left zero).
std::vector<u8> png_promising(u32 w, u32 h) {
    std::vector<u8> p = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (u32 v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) p.push_back((u8)(v >> shift));
    const u8 tail[] = {8, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0};
    p.insert(p.end(), tail, tail + sizeof tail);
    return p;
}

std::vector<u8> bytes_of(const char *text) { return std::vector<u8>(text, text + strlen(text)); }

struct PasteFixture : ClipboardFixture {
    // A: 4 x 3 with a half-transparent pixel; B: 2 x 2 opaque.
    const std::vector<u32> a = {0xff102030u, 0xff405060u, 0x80708090u, 0xffa0b0c0u, 0xff000001u, 0xff000002u,
                                0xff000003u, 0xff000004u, 0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    const std::vector<u32> b = {0xff111111u, 0xff222222u, 0xff333333u, 0xff444444u};
    std::vector<u8> a_png;

    void SetUp() override {
        ClipboardFixture::SetUp();
        a_png = encode_png(4, 3, a);  // the encoder is a plug-in, loaded by the start-up
    }

    // No floating picture, a plain selection, the brush chosen, no pending file.
    void start_plain(void) {
        g_paint_document.selection.flags &= (u8)~SELECTION_FLOATING;
        choose_tool(TOOL_BRUSH, false);
        g_canvas.mask[5 * g_canvas.image.width + 5] = 1;
        g_paint_document.tools.selection = Rect{5, 5, 1, 1};
        set_pending_document_path(Span{0, ""});
    }
    void expect_floating(const std::vector<u32> &pixels, i64 w, i64 h) {
        EXPECT_TRUE(selection_floating(&g_selection));
        EXPECT_EQ(g_tools.selection.x, 0);
        EXPECT_EQ(g_tools.selection.y, 0);
        EXPECT_EQ(g_tools.selection.w, w);
        EXPECT_EQ(g_tools.selection.h, h);
        EXPECT_EQ(floating_pixels(), pixels);
        EXPECT_EQ(g_tools.current_tool, TOOL_SELECT_RECT);
        // The old selection went with the paste.
        EXPECT_EQ(g_canvas.mask[5 * g_canvas.image.width + 5], 0);
    }
    void paste_key(void) {
        chord(KEY_V);
        turn();
        finish_imports();  // a file name is read on the worker
    }
    static std::string pending(void) { return std::string(g_document.pending_path.data, g_document.pending_path.length); }
    static std::string uri(const std::string &path) { return "file://" + path + "\r\n"; }
};

struct Source {
    const char *format;
    std::vector<u8> bytes;
};

void put_sources(const std::vector<Source> &sources) {
    std::vector<ClipboardItem> items;
    for (const Source &s : sources)
        items.push_back(ClipboardItem{span_from_cstr(s.format), Span{(i64)s.bytes.size(), (const char *)s.bytes.data()},
                                      nullptr, nullptr, nullptr});
    headless_set_clipboard(items.data(), (i64)items.size());
}

TEST_F(PasteFixture, TheFirstSourceThatGivesAPictureIsPasted) {
    std::vector<u8> truncated(a_png.begin(), a_png.begin() + 60);
    std::string a_path = write_file("a.png", a_png);
    struct Case {
        const char *name;
        std::vector<Source> clipboard;
        bool expect_a;
        bool from_file;
    };
    const Case cases[] = {
        {"image/png", {{"image/png", a_png}}, true, false},
        {"PNG of another program", {{"PNG", a_png}}, true, false},
        {"bitmap", {{"image/bmp", bmp_file(2, 2, b)}}, false, false},
        {"PNG before bitmap", {{"image/bmp", bmp_file(2, 2, b)}, {"image/png", a_png}}, true, false},
        {"truncated PNG falls through", {{"image/png", truncated}, {"image/bmp", bmp_file(2, 2, b)}}, false, false},
        {"file name", {{"text/uri-list", bytes_of(uri(a_path + "/").c_str())}}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start_plain();
        put_sources(c.clipboard);
        std::vector<u32> before = snapshot();
        i64 records = g_canvas.history.records.length;
        paste_key();
        if (c.expect_a) expect_floating(a, 4, 3);
        else expect_floating(b, 2, 2);
        EXPECT_EQ(pending(), c.from_file ? a_path : "");
        // Nothing is recorded or marked until the picture is anchored.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(g_canvas.history.records.length, records);
        EXPECT_FALSE(g_canvas.modified);
    }
}

TEST_F(PasteFixture, NothingChangesWhenNoSourceGivesAPicture) {
    std::vector<u8> lying = bmp_file(2, 2, b);
    put_u32(&lying[18], 60000);  // wider than the bytes that follow
    put_u32(&lying[22], 60000);
    std::string text_path = write_file("notes.txt", bytes_of("not a picture"));
    std::string broken_path = write_file("broken.png", std::vector<u8>(a_png.begin(), a_png.begin() + 60));
    struct Case {
        const char *name;
        std::vector<Source> clipboard;
    };
    const Case cases[] = {
        {"empty clipboard", {}},
        {"text only", {{CLIPBOARD_TEXT, bytes_of("hello")}}},
        {"truncated PNG", {{"image/png", std::vector<u8>(a_png.begin(), a_png.begin() + 60)}}},
        {"PNG bytes that are no PNG", {{"image/png", bytes_of("\x89PNG\r\n\x1a\nnonsense")}}},
        {"PNG promising 70000 x 70000 pixels", {{"image/png", png_promising(70000, 70000)}}},
        {"bitmap promising more than it holds", {{"image/bmp", lying}}},
        {"missing file", {{"text/uri-list", bytes_of(uri(dir + "/gone.png").c_str())}}},
        {"file without a decoder", {{"text/uri-list", bytes_of(uri(text_path).c_str())}}},
        {"file that does not decode", {{"text/uri-list", bytes_of(uri(broken_path).c_str())}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start_plain();
        put_sources(c.clipboard);
        std::vector<u32> before = snapshot();
        paste_key();
        EXPECT_FALSE(selection_floating(&g_selection));
        EXPECT_EQ(g_tools.selection.w, 1);
        EXPECT_EQ(g_canvas.mask[5 * g_canvas.image.width + 5], 1);
        EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(pending(), "");
    }
}

TEST_F(PasteFixture, ANewPasteDropsTheFloatingPictureWithoutStampingIt) {
    std::vector<u32> before = snapshot();
    put_clipboard("image/png", a_png);
    paste_key();
    put_clipboard("image/bmp", bmp_file(2, 2, b));
    paste_key();
    expect_floating(b, 2, 2);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(g_canvas.modified);

    // Anchoring is what finally changes the canvas, as one undo step.
    tap('B');
    turn();
    EXPECT_EQ(pixel(0, 0), b[0]);
    EXPECT_EQ(pixel(1, 1), b[3]);
    EXPECT_EQ(pixel(2, 0), before[2]);  // where A was wider
    EXPECT_TRUE(g_canvas.modified);
    chord('Z');
    turn();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PasteFixture, AScrolledCanvasTakesThePictureAtTheNodesTopLeftCorner) {
    ASSERT_EQ(canvas_create_blank(&g_paint_document.canvas, 2000, 1500, 0xffffffffu), CANVAS_OK);
    bool was_modified;
    canvas_replaced(&g_paint_document.canvas, &was_modified);
    g_paint_document.view.pan_x = 300, g_paint_document.view.pan_y = 200;
    const Rect node = canvas_node_rect();
    update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, node);
    ASSERT_LT(g_view.origin_x, node.x);
    ASSERT_LT(g_view.origin_y, node.y);
    std::vector<u32> big(20 * 20, 0xff203040u);
    big[10 * 20 + 10] = 0xffc0ffeeu;
    put_clipboard("image/png", encode_png(20, 20, big));
    paste_key();

    ASSERT_TRUE(selection_floating(&g_selection));
    EXPECT_GT(g_tools.selection.x, 0);
    EXPECT_EQ(g_view.origin_x + g_tools.selection.x, node.x);
    EXPECT_EQ(g_view.origin_y + g_tools.selection.y, node.y);
    EXPECT_EQ(headless_pixel(node.x + 10, node.y + 10), 0xffc0ffeeu);
    EXPECT_EQ(headless_pixel(node.x + 11, node.y + 10), 0xff203040u);
}

TEST_F(PasteFixture, APictureLargerThanTheCanvasIsPastedWhole) {
    std::vector<u32> big(900 * 700, 0xff123456u);
    put_clipboard("image/png", encode_png(900, 700, big));
    paste_key();
    expect_floating(big, 900, 700);
    EXPECT_EQ(g_canvas.image.width, 800);
    // Expanding around it then makes room for all of it.
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, select_expand(&target));
    EXPECT_EQ(g_canvas.image.width, 900);
    EXPECT_EQ(g_canvas.image.height, 700);
}

TEST_F(PasteFixture, APasteThatGetsNothingUsableSaysWhy) {
    std::string text_path = write_file("notes.txt", bytes_of("not a picture"));
    struct Case {
        const char *name;
        std::vector<Source> clipboard;
        const char *message;  // the line on standard output, as in the top bar
    };
    const Case cases[] = {
        {"empty clipboard", {}, ""},
        {"PNG bytes that are no PNG", {{"image/png", bytes_of("\x89PNG\r\n\x1a\nnonsense")}},
         "Could not paste: the picture on the clipboard is cut short\n"},
        {"file without a decoder", {{"text/uri-list", bytes_of(uri(text_path).c_str())}},
         "Could not paste notes.txt: no decoder for .txt\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start_plain();
        put_sources(c.clipboard);
        testing::internal::CaptureStdout();
        paste_key();
        std::string out = testing::internal::GetCapturedStdout();
        // The paste of a file name logs the name first.
        if (out.size() > 0 && out[0] == '[') out = out.substr(out.find('\n') + 1);
        EXPECT_EQ(out, c.message);
    }
}

TEST_F(PasteFixture, ImportFileSaysWhyAFileWasNotImported) {
    std::string good = write_file("a.png", a_png);
    struct Case {
        std::string path;
        i32 status;
    };
    const Case cases[] = {
        {dir + "/gone.png", OPEN_MISSING},
        {dir, OPEN_MISSING},  // a folder is no file
        {write_file("notes.txt", bytes_of("text")), OPEN_NO_DECODER},
        {write_file("README", bytes_of("text")), OPEN_NO_DECODER},
        {write_file("half.png", std::vector<u8>(a_png.begin(), a_png.begin() + 60)), OPEN_TRUNCATED},
        {write_file("empty.png", {}), OPEN_NOT_A_PICTURE},
        {write_file("bad.png", std::vector<u8>{0x89, 'P', 'N', 'G', 1, 2, 3}), OPEN_DECODE_FAILED},
        // 16384 x 16384 pixels in 35 bytes, one LZW code.
        {write_file("cut.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 64, 0, 64, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0,
                                0, 0, 0, 0, 64, 0, 64, 0, 2, 2, 0x4c, 0x01, 0, ';'}),
         OPEN_TRUNCATED},
        {good, OPEN_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        start_plain();
        std::vector<u32> before = snapshot();
        EXPECT_EQ(import_file(Span{(i64)c.path.size(), c.path.c_str()}), c.status);
        EXPECT_EQ(selection_floating(&g_selection), c.status == OPEN_OK);
        EXPECT_EQ(pending(), c.status == OPEN_OK ? good : "");
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PasteFixture, DroppedFilesAreImportedInListOrder) {
    std::string first = write_file("first.png", a_png);
    std::string text = write_file("notes.txt", bytes_of("text"));
    std::string second = write_file("second.bmp", bmp_file(2, 2, b));
    std::string list = first + '\0' + text + '\0' + second + '\0' + '\0';
    std::vector<u32> before = snapshot();
    InputEvent drop = of(EVENT_FILES_DROPPED);
    drop.drop.list = list.data();
    drop.drop.count = 3;
    headless_queue_event(drop);
    turn();
    finish_imports();
    // Each import replaces the floating picture of the one before.
    expect_floating(b, 2, 2);
    EXPECT_EQ(pending(), second);
    EXPECT_EQ(snapshot(), before);
    // The file that is no picture is named in the top bar.
    const UiNode *name = ui_find_node(ElementId::FILE_NAME);
    ASSERT_NE(name, nullptr);
    Span shown = ui_text(name->text);
    EXPECT_EQ(std::string(shown.pointer, (size_t)shown.length), "Dropped file not imported (2): " + text);
}

// A point over the canvas node places the picture's top-left there, moved in
// as far as it takes to lie whole on the visible canvas; CTRL+V places it at
// the visible top-left.
TEST_F(PasteFixture, APointOverTheCanvasPlacesThePictureThereInsideTheView) {
    std::string file = write_file("first.png", a_png);  // 4 x 3
    std::string list = file + '\0' + '\0';
    const Rect node = canvas_node_rect();
    struct Case { bool drop, shift; i64 x, y; i64 want_x, want_y; };
    const Case cases[] = {
        {true, false, 100, 50, 100, 50},    // dropped on the canvas
        {true, false, 799, 599, 796, 597},  // on its last pixel: moved in
        {true, false, -30, 40, 0, 40},      // beside the canvas: the nearest place on it
        {false, true, 10, 20, 10, 20},      // CTRL+SHIFT+V at the pointer
        {false, true, 798, 10, 796, 10},
        {false, false, 10, 20, 0, 0},       // CTRL+V at the top-left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.drop << c.shift << " " << c.x << "," << c.y);
        start_plain();
        const i64 x = g_view.origin_x + c.x, y = g_view.origin_y + c.y;
        ASSERT_TRUE(x >= node.x && y >= node.y && x < node.x + node.w && y < node.y + node.h);
        if (c.drop) {
            InputEvent drop = of(EVENT_FILES_DROPPED);
            drop.drop.list = list.data();
            drop.drop.count = 1;
            drop.drop.x = x, drop.drop.y = y;
            headless_queue_event(drop);
            turn();
            finish_imports();
        } else {
            put_clipboard("image/png", a_png);
            move(x, y);
            chord(KEY_V, c.shift);
            turn();
        }
        ASSERT_TRUE(selection_floating(&g_selection));
        EXPECT_EQ(g_tools.selection.x, c.want_x);
        EXPECT_EQ(g_tools.selection.y, c.want_y);
        EXPECT_EQ(floating_pixels(), a);
    }
}

// Esc while a drop is read drops the file being read and the rest; without
// files coming in, Esc goes back to dropping the floating picture.
TEST_F(PasteFixture, EscCancelsTheFilesOfADropStillToCome) {
    std::string first = write_file("first.png", a_png), second = write_file("second.bmp", bmp_file(2, 2, b));
    std::string list = first + '\0' + second + '\0' + first + '\0' + '\0';
    start_plain();
    queue_dropped_files(list.data(), 3, 0);
    imports_turn(platform_microseconds());  // the first file is being read
    ASSERT_TRUE(imports_running());
    InputEvent esc = of(EVENT_KEY);
    esc.key.state = KEY_PRESSED;
    esc.key.key = KEY_ESC;
    headless_queue_event(esc);
    turn();
    finish_imports();
    EXPECT_FALSE(imports_running());
    EXPECT_FALSE(selection_floating(&g_selection));
    const UiNode *name = ui_find_node(ElementId::FILE_NAME);
    ASSERT_NE(name, nullptr);
    Span shown = ui_text(name->text);
    EXPECT_EQ(std::string(shown.pointer, (size_t)shown.length), "3 dropped files cancelled");

    std::string one = second + '\0' + '\0';
    queue_dropped_files(one.data(), 1, 0);
    finish_imports();
    expect_floating(b, 2, 2);
    headless_queue_event(esc);
    turn();
    EXPECT_FALSE(selection_floating(&g_selection));
}

}  // namespace
