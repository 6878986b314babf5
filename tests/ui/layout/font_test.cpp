// Cutting font images into glyphs, measuring text, and loading the images.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "platform_headless/headless.h"
#include "test_fonts.h"
#include "ui/font.h"
#include "ui/icons.h"

// Checks how a font image is cut into glyphs, how text is measured with the result, and what
// loading reports when a file is missing or is not a picture. The cutting tests draw into blank
// images and pass them to CutFont, which frees the font when it leaves scope, while most measuring
// cases use the shared fonts font_bold, font_input and font_small. The TestFonts environment is
// registered during static initialisation because googletest runs its set-up before the first
// test; googletest also owns and deletes the object. The last test decodes UTF-8 by itself, apart
// from any font.
static ::testing::Environment *const fonts = ::testing::AddGlobalTestEnvironment(new TestFonts);

struct CutFont {
    Font font = {};
    explicit CutFont(Image image, i32 space = 4, f32 spacing = 1.0f) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // is recorded here and the test carries on.
        EXPECT_EQ(font_from_image(&font, image, space, spacing), 0);
    }
    ~CutFont() { font_free(&font); }
    // The index is not checked. An image is a grid of 16 x 16 cells, so k has to be from 0 to 255.
    const Glyph &glyph(i64 k) const { return font.glyphs[k]; }
};

TEST(FontCut, GlyphIsTrimmedToItsVisiblePixels) {
    Image image = blank_image(128, 192);  // 8 x 12 cells
    draw_block(&image, 'A', 2, 3, 4, 8);  // columns 2-5, rows 3-10
    CutFont cut(image);
    const Glyph &a = cut.glyph('A');
    // 'A' is 65, which is column 1 and row 4, so its cell starts at (8, 48) and the trimmed glyph
    // at (10, 51).
    i64 cell_x = ('A' % 16) * 8, cell_y = ('A' / 16) * 12;
    EXPECT_EQ(a.source_x, cell_x + 2);
    EXPECT_EQ(a.source_y, cell_y + 3);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 8);
    // Trimming removes the three empty rows above the glyph; this offset keeps them, so the glyph
    // can still be placed at its height in the line.
    EXPECT_EQ(a.top_offset, 3);
}

TEST(FontCut, ShapesAndInvisibleColour) {
    Image image = blank_image(128, 192);
    i64 cx = 1 * 8, cy = 0;                        // glyph 1: L shape
    set_pixel(&image, cx + 1, cy + 2, 0xFF000000);
    // The two pixels are opposite corners of the trimmed box: columns 1 to 6 make it 6 wide and
    // rows 2 to 9 make it 8 high.
    set_pixel(&image, cx + 6, cy + 9, 0x01FFFFFF);  // any alpha above 0 is visible
    i64 gx = 2 * 8;                                 // glyph 2: colour without alpha
    set_pixel(&image, gx + 3, 4, 0x00FFFFFF);
    CutFont cut(image);
    const Glyph &l = cut.glyph(1);
    EXPECT_EQ(l.source_x, cx + 1);
    EXPECT_EQ(l.width, 6);
    EXPECT_EQ(l.height, 8);
    EXPECT_EQ(l.top_offset, 2);
    const Glyph &empty = cut.glyph(2);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.source_x, gx);  // an empty cell sits at the cell's top-left
    EXPECT_EQ(empty.source_y, 0);
}

TEST(FontCut, SpaceWidthAndLargestGlyph) {
    CutFont bold(test_font_image(), 4, 1.0f);
    CutFont small(test_font_image(), 3, 1.0f);
    // The space has no visible pixels in this image, so its width comes from the argument.
    EXPECT_EQ(bold.glyph(' ').width, 4);
    EXPECT_EQ(small.glyph(' ').width, 3);
    EXPECT_EQ(bold.font.largest_glyph_width, 7);
    EXPECT_EQ(bold.font.line_height, 12);

    // A drawn space keeps its own width; the largest is at least the space width.
    Image image = blank_image(128, 192);
    draw_block(&image, ' ', 0, 0, 2, 2);
    draw_block(&image, 'x', 0, 0, 3, 2);
    CutFont drawn(image, 9, 0.0f);
    EXPECT_EQ(drawn.glyph(' ').width, 2);
    // The widest drawn glyph is the 'x' at 3, so the 9 can come only from the space argument, even
    // though the space itself is 2 wide.
    EXPECT_EQ(drawn.font.largest_glyph_width, 9);
}

TEST(FontCut, LetterSpacingRoundsHalfAwayFromZero) {
    struct Case { f32 spacing; i32 rounded; };
    // The case -0.5 gives -1, where rounding halves upwards or to even would give 0.
    const Case cases[] = {{1.0f, 1}, {-1.0f, -1}, {1.5f, 2}, {-1.5f, -2}, {0.49f, 0}, {-0.5f, -1}, {2.4f, 2}};
    for (const Case &c : cases) {
        CutFont cut(blank_image(16, 16), 4, c.spacing);
        EXPECT_EQ(cut.font.letter_spacing, c.rounded) << c.spacing;
        // The unrounded spacing is kept beside the rounded one and must come through unchanged.
        EXPECT_EQ(cut.font.letter_spacing_real, c.spacing);
    }
}

// Images of any size are cut without reading outside them (the sanitizer build
// checks the reads); cells of less than a pixel give empty glyphs.
TEST(FontCut, AnyImageSizeIsSafe) {
    struct Case { i64 w, h; i64 glyph_w, glyph_h; };
    // The cell size is the image size divided by 16, rounded down: 33 x 50 gives cells of 2 x 3,
    // and the leftover column and two rows belong to no glyph. At 15 x 200 the cell width is 0,
    // which makes the height count as 0 too.
    const Case cases[] = {{1, 1, 0, 0}, {15, 200, 0, 0}, {200, 15, 0, 0}, {17, 17, 1, 1}, {33, 50, 2, 3}};
    for (const Case &c : cases) {
        Image image = blank_image(c.w, c.h);
        for (i64 y = 0; y < c.h; y++)
            for (i64 x = 0; x < c.w; x++) set_pixel(&image, x, y, 0xFF000000);
        CutFont cut(image);
        // Glyph 255 is the bottom right cell, the one closest to the edges of the image.
        EXPECT_EQ(cut.glyph(255).width, c.glyph_w) << c.w << "x" << c.h;
        EXPECT_EQ(cut.glyph(255).height, c.glyph_h) << c.w << "x" << c.h;
        // A space with no visible pixels falls back to the default width of 4; in the larger
        // images it is drawn and keeps its cell's width.
        EXPECT_EQ(cut.glyph(' ').width, c.glyph_w ? c.glyph_w : 4);
    }
}

TEST(FontCut, ImageRecordThatLiesIsNotRead) {
    Image short_buffer = blank_image(16, 16);
    // The claimed size needs 2^20 x 16 x 4 = 2^26 bytes, while the pixels drawn for 16 x 16 take
    // 1024. CutFont still expects success: such an image yields a font of empty glyphs with a
    // usable space.
    short_buffer.width = 1 << 20;  // capacity covers far fewer pixels than this claims
    CutFont a(short_buffer);
    EXPECT_EQ(a.glyph('A').width, 0);
    EXPECT_EQ(a.glyph(' ').width, 4);
    Image overflowing = blank_image(16, 16);
    // 2^62 x 4 is 2^64, which wraps to 0, and a needed size of 0 would pass any comparison with
    // the capacity.
    overflowing.width = i64(1) << 62;  // width x 4 bytes overflows 64 bits
    CutFont o(overflowing);
    EXPECT_EQ(o.glyph('A').width, 0);
    Image no_pixels = {};
    no_pixels.width = 128;
    no_pixels.height = 192;
    CutFont b(no_pixels);
    EXPECT_EQ(b.glyph('A').width, 0);
}

// Text in a buffer of exactly its own length, so a read past the end is caught.
static TextSize measure(const Font *font, const std::string &text) {
    // A std::string keeps a terminating NUL after its text, which would hide a read one byte too
    // far; the vector has no such byte. For empty text its data pointer may be null.
    std::vector<char> exact(text.begin(), text.end());
    return measure_text(font, Span{(i64)exact.size(), exact.data()});
}

TEST(MeasureText, WidthsSpacingAndLines) {
    struct Case { const char *label; const Font *font; std::string text; i64 w, h; };
    // Spacing follows each glyph, the last one included. In bold, "a\nabb\n" has lines of 6, 6 + 7
    // + 7 = 20 and 0, and the final line feed opens a third line, so the height is 3 x 12 = 36.
    // The box is 7 wide plus 1; a sequence cut short counts as one box, so "a\xE2\x82" is 6 + 8 =
    // 14.
    const Case cases[] = {
        {"bold: 5 + 1 + 6 + 1", &font_bold, "ab", 13, 12},
        {"input: 5 - 1 + 6 - 1", &font_input, "ab", 9, 12},
        {"empty", &font_bold, "", 0, 12},
        {"line feed", &font_bold, "a\nb", 7, 24},
        {"widest line", &font_bold, "a\nabb\n", 20, 36},
        // Characters no font holds (private use): the box, once per character.
        {"three-byte character is one glyph 0", &font_bold, "\xEE\x80\x80", 8, 12},
        {"four-byte character", &font_bold, "\xF3\xB0\x80\x80", 8, 12},
        {"continuation byte alone", &font_bold, "\x80", 8, 12},
        {"bytes that never start a character", &font_bold, "\xFE\xFF", 16, 12},
        {"NUL is glyph 0", &font_bold, std::string("\0", 1), 8, 12},
        {"space", &font_small, " ", 4, 12},
        {"truncated at the end", &font_bold, "a\xE2\x82", 14, 12},
        {"truncated before a line feed", &font_bold, "\xC3\nb", 8, 24},
        {"truncated before a letter", &font_bold, "\xE2" "a", 14, 12},
        {"negative spacing never gives a negative width", &font_input, std::string("\0", 1) + "\n", 6, 24},
    };
    for (const Case &c : cases) {
        TextSize size = measure(c.font, c.text);
        EXPECT_EQ(size.width, c.w) << c.label;
        EXPECT_EQ(size.height, c.h) << c.label;
    }
}

TEST(MeasureText, NegativeSpacingLineMeasuresZero) {
    Font font = {};
    ASSERT_EQ(font_from_image(&font, blank_image(16, 16), 0, -1.0f), 0);
    // The three spacings add up to -3, and the line's width stops at 0.
    EXPECT_EQ(measure(&font, "abc").width, 0);  // each glyph is 0 wide, spacing -1
    font_free(&font);
}

TEST(MeasureText, UnloadedFontMeasuresNothing) {
    // A zeroed font has no glyph table and no line height, so even the height is 0, whereas empty
    // text in a loaded font is still one line high.
    Font none = {};
    TextSize size = measure(&none, "abc");
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(IconTable, EntriesAndBounds) {
    EXPECT_EQ(icon_entry(0)->cell_w, 0);
    const IconEntry *close = icon_entry(6);  // WINDOW_CLOSE
    EXPECT_EQ(close->cell_w, 32);
    EXPECT_EQ(close->offset_x, 10);
    EXPECT_EQ(close->source_x, 103);
    const IconEntry *last = icon_entry(44);  // ROTATE_RIGHT
    EXPECT_EQ(last->source_x, 79);
    EXPECT_EQ(last->source_h, 12);
    // An index past the table gives entry 0, the empty icon, so the caller gets an entry it can
    // read and not null.
    EXPECT_EQ(icon_entry(49), icon_entry(0));
    EXPECT_EQ(icon_entry(255), icon_entry(0));
}

TEST(LoadImageAsset, ReportsUnreadableAndDecoderFailures) {
    std::string directory = std::string(PELLIMO_BUILD_DIR) + "tests/ui_layout_assets/";
    std::string config = directory + "config/";
    std::filesystem::create_directories(config);
    FILE *file = fopen((config + "junk.png").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("not a picture", file);
    fclose(file);
    // Asset names are resolved against the executable's folder, so this must come before the first
    // load; no file named pellimo has to exist there.
    headless_set_executable_path((directory + "pellimo").c_str());

    // Left uninitialised on purpose: the null pointer expected after the failed load must have
    // been written by load_image_asset itself.
    Image image;
    CodecRef none = {0, 0};
    EXPECT_EQ(load_image_asset(none, "config/missing.png", &image), 1);
    EXPECT_EQ(image.pixels, nullptr);
    i32 result = load_image_asset(none, "config/junk.png", &image);
    EXPECT_NE(result, 0);
    // Doubling keeps decoder codes apart from 1, the result for an unreadable file: a decoder's 3
    // would come back as 6.
    EXPECT_EQ(result % 2, 0);  // twice the decoder's code
    Font font;
    EXPECT_EQ(load_font(none, &font, "config/missing.png", 4, 1.0f), 1);
    EXPECT_EQ(font.glyphs, nullptr);
}

TEST(NextCodePoint, DecodesAndReplacesMalformedSequences) {
    struct Case {
        const char *bytes;
        u32 code;
        i64 length;  // bytes consumed
    };
    // A well-formed "\xc3\xa9" joins 3 and 0x29 into 3 x 64 + 0x29 = 0xE9. Some malformed
    // sequences have the right shape but a forbidden value: "\xc0\xaf" would be 0x2F,
    // "\xed\xa0\x80" 0xD800 and "\xf4\x90\x80\x80" 0x110000. Those are consumed whole and give one
    // replacement character.
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xc3\xa9", 0xE9, 2},              // é
        {"\xd0\x96", 0x416, 2},             // Cyrillic Zhe
        {"\xe2\x82\xac", 0x20AC, 3},        // euro sign
        {"\xf0\x9f\x98\x80", 0x1F600, 4},   // outside the basic plane
        {"\xc3", 0xFFFD, 1},                // truncated at the end
        {"\xe2\x82" "A", 0xFFFD, 2},        // truncated before a letter, which is kept
        {"\xc0\xaf", 0xFFFD, 2},            // overlong '/'
        {"\xed\xa0\x80", 0xFFFD, 3},        // a surrogate half
        {"\xf4\x90\x80\x80", 0xFFFD, 4},    // past U+10FFFF
        {"\x80", 0xFFFD, 1},                // a continuation byte alone
        {"\xfe", 0xFFFD, 1},
    };
    for (const Case &c : cases) {
        Span text = span_from_cstr(c.bytes);
        i64 position = 0;
        EXPECT_EQ(next_code_point(text, &position), c.code) << c.bytes;
        // Malformed input must move the position too, by at least one byte, or a loop over the
        // text would not end. It stops before a byte that is no continuation, so the 'A' after
        // "\xe2\x82" is still there to be read.
        EXPECT_EQ(position, c.length) << c.bytes;
    }
}
