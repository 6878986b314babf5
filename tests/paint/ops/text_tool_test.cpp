// The text tool: typing into the box, the preview and the commit into a
// floating selection, and rendering that only touches the visible part. The
// installed fonts are the machine's (DejaVu on the test machines); without
// FreeType and fontconfig the tests that draw are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ops_fixture.h"
#include "paint/text_tool.h"
#include "paint/undo.h"

namespace {

bool fonts_present(void) { return outline_fonts_available() && outline_family_default() >= 0; }

struct TextFixture : OpsFixture {
    TextFixture() : OpsFixture(240, 120, 0xFFFFFFFF) {
        handler = text_tool_event;
        colours.colour1 = Colour{1, 0, 0, 1};
        text_tool.settings = TextSettings{outline_family_default(), 24, false, false};
    }
    ~TextFixture() { text_tool_cancel(&target); }
    void type(const char *utf8) {
        for (const char *c = utf8; *c; c++)
            if (*c == '\n') text_tool_key(&target, KEY_ENTER, false, false);
            else text_tool_character(&target, u8(*c));
    }
    std::string text() const {
        Span s = text_editor_span(&text_tool.editor);
        return std::string(s.pointer, size_t(s.length));
    }
    i64 caret() const { return text_cursor(&text_tool.editor, 0)->caret; }
    void key(u16 k, bool ctrl = false) { text_tool_key(&target, k, ctrl, false); }
};

OutlineFace *open_default(i32 size) {
    return outline_face_open(outline_family_name(outline_family_default()), size, false, false);
}

}  // namespace

TEST(TextTool, TypedTextFloatsWhereClickedInColourOneAndUndoDropsIt) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    TextFixture f;
    const std::vector<u32> blank = f.snapshot();
    f.button(BUTTON_LEFT, KEY_PRESSED, 40, 30);
    ASSERT_TRUE(text_tool_typing());
    f.type("Hi");
    // The preview is the view's: the canvas is untouched while typing.
    ASSERT_NE(f.overlay.text, nullptr);
    EXPECT_TRUE(rect_contains(f.overlay.text_box, 40, 30));
    EXPECT_EQ(f.snapshot(), blank);

    text_tool_reset(&f.target);  // another tool is chosen
    EXPECT_FALSE(text_tool_typing());
    EXPECT_EQ(f.overlay.text_box.w, 0);
    ASSERT_TRUE(selection_floating(&f.selection));
    const Rect r = f.tools.selection;
    EXPECT_EQ(r.y, 30);
    EXPECT_LE(r.x, 40);
    EXPECT_GT(r.x + r.w, 50);
    const u32 *p = (const u32 *)f.selection.floating.pixels;
    i64 opaque = 0, partial = 0;
    for (i64 k = 0; k < r.w * r.h; k++) {
        const u32 alpha = p[k] >> 24;
        if (alpha) {
            EXPECT_EQ(p[k] & 0xFFFFFF, 0xFF0000u) << k;
        }
        opaque += alpha == 255;
        partial += alpha > 0 && alpha < 255;
    }
    EXPECT_GT(opaque, 10);
    EXPECT_GT(partial, 10);  // anti-aliased edges

    // Anchored, it is one undo step; the pixels changed lie in its rectangle.
    deselect(&f.target);
    const std::vector<u32> stamped = f.snapshot();
    for (i64 y = 0; y < 120; y++)
        for (i64 x = 0; x < 240; x++)
            if (!rect_contains(r, x, y)) {
                ASSERT_EQ(stamped[size_t(y * 240 + x)], 0xFFFFFFFFu) << x << "," << y;
            }
    EXPECT_NE(stamped, blank);
    undo_step(&f.target);
    EXPECT_EQ(f.snapshot(), blank);
}

TEST(TextTool, EmptyOrCancelledTextLeavesNothing) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    TextFixture f;
    f.button(BUTTON_LEFT, KEY_PRESSED, 10, 10);
    text_tool_reset(&f.target);
    EXPECT_FALSE(selection_floating(&f.selection));

    f.button(BUTTON_LEFT, KEY_PRESSED, 10, 10);
    f.type("abc");
    f.key(KEY_ESC);
    EXPECT_FALSE(text_tool_typing());
    EXPECT_EQ(f.overlay.text, nullptr);
    text_tool_reset(&f.target);
    EXPECT_FALSE(selection_floating(&f.selection));
}

// The preview is rendered for the visible part only, so it follows the view
// and colour 1 while the box is open.
TEST(TextTool, PreviewFollowsTheViewAndColourOne) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    TextFixture f;
    f.target.canvas_node = Rect{f.view.origin_x, f.view.origin_y, 60, 120};  // shows canvas x 0 ... 60
    f.button(BUTTON_LEFT, KEY_PRESSED, 20, 20);
    f.type("Wide words");
    const Rect narrow = f.overlay.text_rect;
    EXPECT_LE(narrow.x + narrow.w, 62);
    f.target.canvas_node = Rect{f.view.origin_x, f.view.origin_y, 240, 120};
    text_tool_follow(&f.target);
    EXPECT_GT(f.overlay.text_rect.w, narrow.w);
    f.colours.colour1 = Colour{0, 0, 1, 1};
    text_tool_follow(&f.target);
    const u32 *p = (const u32 *)f.overlay.text->pixels;
    bool blue = false;
    for (i64 k = 0; k < f.overlay.text_rect.w * f.overlay.text_rect.h; k++) {
        if (p[k] >> 24) {
            EXPECT_EQ(p[k] & 0xFFFFFF, 0x0000FFu);
            blue = true;
        }
    }
    EXPECT_TRUE(blue);
}

TEST(TextTool, EditingKeysWorkOnLines) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    TextFixture f;
    f.button(BUTTON_LEFT, KEY_PRESSED, 10, 10);
    f.type("ab\ncd");
    EXPECT_EQ(f.text(), "ab\ncd");
    struct Step {
        u16 key;
        bool ctrl;
        const char *text;
        i64 caret;
    };
    const Step steps[] = {
        {KEY_UP, false, "ab\ncd", 2},       // the same place on the line above
        {KEY_DOWN, false, "ab\ncd", 5},
        {KEY_HOME, false, "ab\ncd", 3},     // the start of the line, not of the text
        {KEY_BACKSPACE, false, "abcd", 2},  // joins the lines
        {KEY_DELETE, false, "abd", 2},
        {KEY_END, false, "abd", 3},
        {KEY_LEFT, false, "abd", 2},
        {KEY_HOME, true, "abd", 0},
        {KEY_END, true, "abd", 3},
    };
    for (const Step &s : steps) {
        f.key(s.key, s.ctrl);
        EXPECT_EQ(f.text(), s.text) << s.key;
        EXPECT_EQ(f.caret(), s.caret) << s.key;
    }
    // Letters are text, not tool shortcuts; Ctrl combinations stay commands.
    EXPECT_TRUE(text_tool_key(&f.target, KEY_B, false, false));
    EXPECT_FALSE(text_tool_key(&f.target, KEY_Z, true, false));
    // Control characters are not typed; a character outside the basic plane
    // arrives as two halves and becomes one.
    text_tool_character(&f.target, 9);
    text_tool_character(&f.target, 0xD83D);
    text_tool_character(&f.target, 0xDE00);
    EXPECT_EQ(f.text(), "abd\xf0\x9f\x98\x80");
    text_tool_insert(&f.target, SPAN_LITERAL("x\r\ny\tz\x01"));  // pasted from elsewhere
    EXPECT_EQ(f.text(), "abd\xf0\x9f\x98\x80x\ny z");
}

TEST(TextRender, KerningAndClippedRenderingMatchTheWhole) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    OutlineFace *face = open_default(40);
    ASSERT_NE(face, nullptr);
    const Rect all{-10000, -10000, 20000, 20000};
    auto width = [&](const char *s) { return layout_text(face, span_from_cstr(s), 0, 0, 0, all).extent.w; };
    const u32 a = outline_glyph_index(face, 'A'), v = outline_glyph_index(face, 'V');
    // Each extent has a margin for overhanging glyphs on either side.
    const i64 margin = outline_face_metrics(face).line_height / 4 + 1;
    if (outline_kerning(face, a, v) < 0) {
        EXPECT_LT(width("AV"), width("A") + width("V") - 2 * margin);
    }

    const Span text = SPAN_LITERAL("Wave\nAVA to");
    const TextLayout layout = layout_text(face, text, 5, 7, 0, all);
    EXPECT_EQ(layout.extent.h, 2 * outline_face_metrics(face).line_height);
    Image whole, part;
    ASSERT_TRUE(render_text(face, text, 5, 7, 0xFF123456, layout.extent, &whole));
    const Rect clip{layout.extent.x + 13, layout.extent.y + 21, 37, 29};
    ASSERT_TRUE(render_text(face, text, 5, 7, 0xFF123456, clip, &part));
    const u32 *w = (const u32 *)whole.pixels, *p = (const u32 *)part.pixels;
    for (i64 y = 0; y < clip.h; y++)
        for (i64 x = 0; x < clip.w; x++)
            ASSERT_EQ(p[y * clip.w + x], w[(y + 21) * whole.width + x + 13]) << x << "," << y;
    mem_free(whole.pixels);
    mem_free(part.pixels);
    Image none;
    EXPECT_FALSE(render_text(face, text, 0, 0, 0xFF000000, Rect{0, 0, 0, 5}, &none));
    EXPECT_EQ(none.pixels, nullptr);
    outline_face_close(face);
}

// 64 KiB of text at the largest size on a small canvas: only the lines and
// glyphs over the canvas are measured and drawn, so it stays quick.
TEST(TextRender, LongTextAtTheLargestSizeStaysQuick) {
    if (!fonts_present()) GTEST_SKIP() << "no outline fonts";
    OutlineFace *face = open_default(TEXT_SIZE_MAX);
    ASSERT_NE(face, nullptr);
    std::string text;
    while (text.size() < 65536) text += (text.size() % 97 == 96) ? '\n' : char('A' + text.size() % 26);
    const Span s{i64(text.size()), text.data()};
    const Rect canvas{0, 0, 64, 64};
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 10; k++) {
        const TextLayout layout = layout_text(face, s, 3, 3, i64(text.size()), canvas);
        Image out;
        ASSERT_TRUE(render_text(face, s, 3, 3, 0xFF000000, rect_intersect(layout.extent, canvas), &out));
        mem_free(out.pixels);
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Ten edits; a frame each would be 160 ms. Generous for sanitizer builds.
    EXPECT_LT(ms, 2000);
    outline_face_close(face);
}
