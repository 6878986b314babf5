// Text drawing and measuring with a tiny hand-made font.
#include "render_fixture.h"

namespace {

constexpr u32 BG = 0xFF000000, A = 0xFFAA0000, B = 0xFF00BB00, Z = 0xFF0000CC;

// Font image 8 x 3: glyph 'a' is 2 x 1 at (0, 0); 'b' is 3 x 2 at (2, 0) and
// hangs one row below the pen; glyph 0 (multi-byte and broken characters) is
// 1 x 1 at (5, 0); 'c' is 2 wide and has no pixels.
u32 font_pixels[24] = {
    A, A, B, B, B, Z, 0, 0,
    0, 0, B, 0, B, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

struct TinyFont {
    Glyph glyphs[256] = {};
    Font font = {};
    explicit TinyFont(i32 spacing) {
        glyphs[u8('a')] = Glyph{0, 0, 2, 1, 0};
        glyphs[u8('b')] = Glyph{2, 0, 3, 2, 1};
        glyphs[0] = Glyph{5, 0, 1, 1, 0};
        glyphs[u8('c')] = Glyph{6, 0, 2, 0, 0};
        font.glyphs = glyphs;
        font.image = Image{8, 3, (u8 *)font_pixels, 128, 1, {}};
        font.largest_glyph_width = 3;
        font.line_height = 12;
        font.letter_spacing = spacing;
    }
};

TEST(DrawText, MeasuresWithoutASurfaceAsMeasureTextDoes) {
    TinyFont tiny(1), tight(-3);
    struct Case { const char *text; i64 length; i64 width, height; };
    const Case cases[] = {
        {"ab\nc", 4, 7, 24},      // a + b + two spacings, two lines
        {"", 0, 0, 12},
        {"c\n\n", 3, 3, 36},      // trailing line feeds still count as lines
        {"a\xEE\x80\x80", 4, 5, 12},  // a character no font holds (private use) is one glyph 0
        {"\xE2\x82", 2, 2, 12},   // truncated sequence: still one glyph 0
        {"\x80\xFF" "a", 3, 7, 12},  // bytes that start nothing draw the replacement glyph
        {"\xC3" "a", 2, 5, 12},   // a broken lead byte does not swallow the letter after it
        {"a\0b", 3, 9, 12},       // NUL is glyph 0
    };
    for (const Case &c : cases) {
        Span text = {c.length, c.text};
        TextSize size = draw_text(nullptr, Rect{0, 0, 0, 0}, &tiny.font, 5, -3, 1.0f, text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
        TextSize measured = measure_text(&tiny.font, text);
        EXPECT_EQ(measured.width, size.width) << c.text;
        EXPECT_EQ(measured.height, size.height) << c.text;
        TextSize tight_size = draw_text(nullptr, Rect{0, 0, 0, 0}, &tight.font, 5, -3, 1.0f, text);
        EXPECT_EQ(tight_size.width, measure_text(&tight.font, text).width) << c.text;
    }
}

TEST(DrawText, GlyphsAtThePenWithTheirTopOffset) {
    TinyFont tiny(1);
    TestSurface s(12, 14, BG);
    const char text[] = "ab\n\xEE\x80\x80" "b";  // a private-use character: the box
    TextSize size = draw_text(s.get(), s.all(), &tiny.font, 1, 0, 1.0f, Span{7, text});
    EXPECT_EQ(size.width, 7);
    EXPECT_EQ(size.height, 24);
    // The second line starts back at x = 1, twelve rows down; its 'b' hangs
    // below the surface and is cut off.
    std::string expected = ".aa.........|....bbb.....|....b.b.....|";
    for (int i = 3; i < 12; i++) expected += "............|";
    expected += ".z..........|...bbb......";
    EXPECT_EQ(s.map({{BG, '.'}, {A, 'a'}, {B, 'b'}, {Z, 'z'}}), expected);
}

TEST(DrawText, PiecesAndOpacity) {
    TinyFont tiny(1);
    TestSurface whole(9, 4, BG), pieces(9, 4, BG);
    Span text = {3, "bab"};
    draw_text(whole.get(), whole.all(), &tiny.font, 0, 0, 1.0f, text);
    draw_text(pieces.get(), Rect{0, 0, 5, 2}, &tiny.font, 0, 0, 1.0f, text);
    draw_text(pieces.get(), Rect{5, 0, 4, 2}, &tiny.font, 0, 0, 1.0f, text);
    draw_text(pieces.get(), Rect{0, 2, 9, 2}, &tiny.font, 0, 0, 1.0f, text);
    EXPECT_EQ(pieces.storage, whole.storage);

    TestSurface faded(3, 2, BG);
    draw_text(faded.get(), faded.all(), &tiny.font, 0, -1, 0.5f, Span{1, "b"});
    u32 half = blend_pixel(BG, 0x7F00BB00);
    EXPECT_EQ(faded.map({{BG, '.'}, {half, 'h'}}), "hhh|h.h");
}

}  // namespace
