// CTRL+C and CTRL+X: what reaches the clipboard is exactly the selected
// pixels, readable by another program with their alpha, and a cut is one undo step.
#include <cstring>

#include "paint/paint_document.h"
#include "clipboard_fixture.h"
#include "paint/selection.h"

namespace {

const u32 RED = 0xffff0000u, HALF_BLUE = 0x800000ffu, GREEN = 0xff00ff00u;

u32 get_u32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

struct CopyFixture : ClipboardFixture {
    void set_pixel(i64 x, i64 y, u32 v) { canvas_pixels(&g_canvas)[y * g_canvas.image.width + x] = v; }
    // A 3 x 2 selection at (10, 20) whose mask leaves out two pixels; the
    // canvas under it holds an opaque, a half-transparent and a clear pixel.
    void select_sample(void) {
        set_pixel(10, 20, RED);
        set_pixel(11, 20, HALF_BLUE);
        set_pixel(12, 20, 0x00000000u);
        set_pixel(10, 21, GREEN);
        set_pixel(11, 21, GREEN);
        set_pixel(12, 21, RED);
        committed_copy_sync(&g_paint_document.canvas);
        const i64 w = g_canvas.image.width;
        for (i64 x : {10, 11, 12}) g_canvas.mask[20 * w + x] = 1;
        g_canvas.mask[21 * w + 11] = 1;
        g_paint_document.tools.selection = Rect{10, 20, 3, 2};
    }
    // What the copy of select_sample must hold, row by row.
    const std::vector<u32> expected = {RED, HALF_BLUE, 0, 0, GREEN, 0};
};

TEST_F(CopyFixture, CopyOffersPngAndBmpOfTheSelectedPixelsWithAlpha) {
    select_sample();
    std::vector<u32> before = snapshot();
    chord(KEY_C);
    turn();

    Span png = headless_clipboard(SPAN_LITERAL("image/png"));
    ASSERT_GT(png.length, 8);
    i64 w = 0, h = 0;
    EXPECT_EQ(decode(png, "png", &w, &h), expected);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);

    // Top-down 32-bit pixels in B, G, R, A order with masks that say so.
    Span bmp = headless_clipboard(SPAN_LITERAL("image/bmp"));
    ASSERT_GE(bmp.length, 122 + 3 * 2 * 4);
    const u8 *b = (const u8 *)bmp.pointer;
    EXPECT_EQ(memcmp(b, "BM", 2), 0);
    EXPECT_EQ((i32)get_u32(b + 22), -2);
    EXPECT_EQ(b[28], 32);
    EXPECT_EQ(get_u32(b + 54), 0x00ff0000u);  // red mask
    EXPECT_EQ(get_u32(b + 66), 0xff000000u);  // alpha mask
    std::vector<u32> rows(expected.size());
    memcpy(rows.data(), b + get_u32(b + 10), rows.size() * 4);
    EXPECT_EQ(rows, expected);

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g_tools.selection.w, 3);
}

TEST_F(CopyFixture, RemoveSelectionOnCopyEmptiesTheRectangleButKeepsTheMask) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        g_settings.remove_selection_on_copy = remove;
        select_sample();
        chord(KEY_C);
        turn();
        EXPECT_GT(headless_clipboard(SPAN_LITERAL("image/png")).length, 0);
        EXPECT_EQ(g_tools.selection.w == 0, remove);
        EXPECT_EQ(g_canvas.mask[20 * g_canvas.image.width + 10], 1);
    }
}

TEST_F(CopyFixture, WithoutASelectionTheClipboardKeepsWhatItHad) {
    put_clipboard(CLIPBOARD_TEXT, {'k', 'e', 'p', 't'});
    for (u16 key : {KEY_C, KEY_X}) {
        chord(key);
        turn();
        EXPECT_EQ(headless_clipboard(SPAN_LITERAL(CLIPBOARD_TEXT)).length, 4);
        EXPECT_EQ(headless_clipboard(SPAN_LITERAL("image/png")).length, 0);
    }
}

// Cleared pixels take Colour 2 on an opaque canvas, transparent black on one with transparency.
TEST_F(CopyFixture, CutCopiesThenClearsTheSelectedPixelsAsOneUndoStep) {
    struct Case {
        bool transparent_canvas;
        u32 cleared;
    };
    const Case cases[] = {{false, color_to_pixel(g_colours.colour2)}, {true, 0x00000000u}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.transparent_canvas);
        u32 fill = c.transparent_canvas ? 0x00000000u : color_to_pixel(g_colours.colour2);
        ASSERT_EQ(canvas_create_blank(&g_paint_document.canvas, 800, 600, fill), CANVAS_OK);
        bool was_modified;
        canvas_replaced(&g_paint_document.canvas, &was_modified);
        select_sample();
        std::vector<u32> before = snapshot();
        i64 records = g_canvas.history.records.length;

        chord(KEY_X);
        turn();
        i64 w = 0, h = 0;
        EXPECT_EQ(decode(headless_clipboard(SPAN_LITERAL("image/png")), "png", &w, &h), expected);
        for (i64 x : {10, 11, 12}) EXPECT_EQ(pixel(x, 20), c.cleared);
        EXPECT_EQ(pixel(10, 21), GREEN);  // outside the mask
        EXPECT_EQ(pixel(11, 21), c.cleared);
        EXPECT_TRUE(g_canvas.modified);
        EXPECT_EQ(g_tools.selection.w, 3);

        chord('Z');
        turn();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(g_canvas.history.records.length, records);
    }
}

TEST_F(CopyFixture, RemoveSelectionOnCutTakesRectangleAndMask) {
    g_settings.remove_selection_on_cut = true;
    select_sample();
    chord(KEY_X);
    turn();
    EXPECT_EQ(g_tools.selection.w, 0);
    const i64 w = g_canvas.image.width;
    for (i64 x : {10, 11, 12}) EXPECT_EQ(g_canvas.mask[20 * w + x], 0);
    EXPECT_EQ(pixel(10, 20), color_to_pixel(g_colours.colour2));
}

// What floats is what the user sees selected: the pasted picture, or after a
// lift the picture taken up rather than the hole beneath it.
TEST_F(CopyFixture, AFloatingPictureIsCopiedAndCutAsItself) {
    const std::vector<u32> picture = {RED, HALF_BLUE, GREEN, 0xff123456u};
    std::vector<u32> before = snapshot();
    i64 records = g_canvas.history.records.length;
    for (u16 key : {KEY_C, KEY_X}) {
        SCOPED_TRACE(key == KEY_C ? "copy" : "cut");
        put_clipboard("image/png", encode_png(2, 2, picture));
        chord(KEY_V);
        turn();
        ASSERT_TRUE(selection_floating(&g_selection));
        chord(key);
        turn();
        i64 w = 0, h = 0;
        EXPECT_EQ(decode(headless_clipboard(SPAN_LITERAL("image/png")), "png", &w, &h), picture);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(selection_floating(&g_selection), key == KEY_C);
        EXPECT_EQ(g_tools.selection.w, key == KEY_C ? 2 : 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(g_canvas.history.records.length, records);
    }

    select_sample();
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    ASSERT_FALSE(lift_selection(&target) & PAINT_REFUSED);
    ASSERT_TRUE(selection_floating(&g_selection));
    chord(KEY_C);
    turn();
    i64 w = 0, h = 0;
    EXPECT_EQ(decode(headless_clipboard(SPAN_LITERAL("image/png")), "png", &w, &h), expected);
}

}  // namespace
