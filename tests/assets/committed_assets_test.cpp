// The committed font and atlas images, read back as the program reads them, keep the
// promises the interface code builds on: glyphs on one baseline inside the 12-pixel
// line, an unknown-character box, and every icon inside the rectangle its table names.
#include "assets.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

Sheet load_png(const char *name) {
    Sheet sheet;
    int w = 0, h = 0, channels = 0;
    std::string path = std::string(ASSET_CONFIG_DIR) + name;
    unsigned char *rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!rgba) return sheet;
    sheet.width = w;
    sheet.height = h;
    sheet.pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < sheet.pixels.size(); i++) {
        const unsigned char *p = rgba + i * 4;
        sheet.pixels[i] = u32(p[3]) << 24 | u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return sheet;
}

u32 alpha_at(const Sheet &s, i64 x, i64 y) { return s.pixels[size_t(y * s.width + x)] >> 24; }

struct FontCase {
    const char *file;
    i32 width, height;  // the image
    i32 space;
    i64 baseline;       // cell row below the last row of a capital: top offset + height
};

// The small font sits three pixels lower on a recent-file line, so its baseline must be
// three rows above the bold one for folder and file name to share a baseline.
const FontCase FONTS[] = {
    {"singletall_bold.png", 192, 588, 4, 9},
    {"singlemicro.png", 128, 588, 3, 6},
};

i64 bottom(const Glyph &g) { return g.top + g.h; }

void PrintTo(const FontCase &c, std::ostream *out) { *out << c.file; }

class Fonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(Fonts, PrintableGlyphsShareTheBaselineInsideTheLine) {
    const FontCase &c = GetParam();
    Sheet sheet = load_png(c.file);
    ASSERT_EQ(sheet.width, c.width);
    ASSERT_EQ(sheet.height, c.height);
    Glyph glyphs[FONT_CELL_COUNT];
    cut_glyphs(sheet, c.space, glyphs);

    EXPECT_EQ(glyphs[32].w, c.space) << "the space cell must stay empty";
    for (int k = 33; k <= 126; k++) {
        EXPECT_GT(glyphs[k].w, 0) << "glyph " << char(k) << " is empty";
        EXPECT_LE(bottom(glyphs[k]), 12) << "glyph " << char(k) << " leaves the 12-pixel line";
    }
    for (char k : std::string("ABHOXZbdhklnoxz0123456789"))
        EXPECT_EQ(bottom(glyphs[(u8)k]), c.baseline) << "glyph " << k << " is off the baseline";
    for (char k : std::string("Hbdhkl0123456789"))
        EXPECT_EQ(glyphs[(u8)k].top, glyphs[(u8)'H'].top) << "glyph " << k << " is not cap height";
    for (char k : std::string("acemnorsuvwxz"))
        EXPECT_EQ(glyphs[(u8)k].top, glyphs[(u8)'x'].top) << "glyph " << k << " is not x-height";
    EXPECT_GT(glyphs[(u8)'x'].top, glyphs[(u8)'H'].top);
    for (char k : std::string("gjpqy"))
        EXPECT_GT(bottom(glyphs[(u8)k]), c.baseline) << "glyph " << k << " has no descender";
    // Accented letters stand on the baseline with their mark above the
    // letter, inside the line: capitals, lower case, and one mark below.
    for (u32 k : {0xC9u, 0xC5u, 0x160u, 0x17Bu, 0xE9u, 0xF1u, 0x161u, 0x13Eu}) {
        const Glyph &g = glyphs[font_cell_of(k)];
        EXPECT_EQ(bottom(g), c.baseline) << "U+" << std::hex << k;
        EXPECT_GE(g.top, 0) << "U+" << std::hex << k;
    }
    // The mark of a lower-case letter reaches above its x-height.
    EXPECT_LT(glyphs[font_cell_of(0xE9)].top, glyphs[(u8)'e'].top) << "é has no mark";
    EXPECT_LT(glyphs[font_cell_of(0x161)].top, glyphs[(u8)'s'].top) << "š has no mark";
    const Glyph &c_cedilla = glyphs[font_cell_of(0xE7)];
    EXPECT_GT(bottom(c_cedilla), c.baseline) << "the cedilla is not below the c";
    EXPECT_LE(bottom(c_cedilla), 12);
}

// Text is blitted, not tinted: glyphs are one ink on nothing, so the blit stays a copy.
TEST_P(Fonts, PixelsAreInkOrClear) {
    Sheet sheet = load_png(GetParam().file);
    ASSERT_GT(sheet.width, 0);
    u32 ink = 0;
    for (u32 p : sheet.pixels) {
        if ((p >> 24) == 0) continue;
        ASSERT_EQ(p >> 24, 255u);
        if (!ink) ink = p;
        ASSERT_EQ(p, ink);
    }
}

TEST_P(Fonts, UnreadableBytesShowTheUnknownBox) {
    Sheet sheet = load_png(GetParam().file);
    ASSERT_GT(sheet.width, 0);
    Glyph glyphs[FONT_CELL_COUNT];
    cut_glyphs(sheet, GetParam().space, glyphs);
    const Glyph &box = glyphs[0];
    ASSERT_GT(box.w, 2);
    ASSERT_GT(box.h, 2);
    // An outline with a hollow middle, so it cannot be mistaken for a letter.
    EXPECT_EQ(alpha_at(sheet, box.x, box.y), 255u);
    EXPECT_EQ(alpha_at(sheet, box.x + box.w / 2, box.y + box.h / 2), 0u);
    // The control characters of both ranges; the letters beyond them are ink.
    for (int k = 1; k < 160; k++) {
        if (k >= 32 && k < 127) continue;
        const Glyph &g = glyphs[k];
        ASSERT_TRUE(g.w == box.w && g.h == box.h && g.top == box.top) << "byte " << k;
        for (i64 y = 0; y < g.h; y++)
            for (i64 x = 0; x < g.w; x++)
                ASSERT_EQ(sheet.pixels[size_t((g.y + y) * sheet.width + g.x + x)],
                          sheet.pixels[size_t((box.y + y) * sheet.width + box.x + x)]);
    }
}

// File names in Greek, Cyrillic and the Latin-1 and Latin Extended-A letters
// and signs are drawn from the fonts themselves: every such character has ink
// of its own, not the box's, inside the line; letters stand on the baseline.
TEST_P(Fonts, GreekCyrillicAndLatinSignsAreDrawn) {
    const FontCase &c = GetParam();
    Sheet sheet = load_png(c.file);
    ASSERT_GT(sheet.width, 0);
    Glyph glyphs[FONT_CELL_COUNT];
    cut_glyphs(sheet, c.space, glyphs);
    const Glyph &box = glyphs[0];
    auto is_box = [&](const Glyph &g) {
        if (g.w != box.w || g.h != box.h || g.top != box.top) return false;
        for (i64 y = 0; y < g.h; y++)
            for (i64 x = 0; x < g.w; x++)
                if (sheet.pixels[size_t((g.y + y) * sheet.width + g.x + x)] !=
                    sheet.pixels[size_t((box.y + y) * sheet.width + box.x + x)])
                    return false;
        return true;
    };
    std::vector<u32> wanted = {0xD7, 0xF7, 0xD0, 0xF0, 0xDE, 0xFE, 0x386, 0x388, 0x389, 0x38A, 0x38C};
    for (u32 k = 0xA1; k <= 0xBF; k++) wanted.push_back(k);
    for (u32 k : {0x110u, 0x111u, 0x126u, 0x127u, 0x132u, 0x133u, 0x138u, 0x13Fu, 0x140u, 0x141u, 0x142u,
                  0x149u, 0x14Au, 0x14Bu, 0x152u, 0x153u, 0x166u, 0x167u, 0x17Fu})
        wanted.push_back(k);
    for (u32 k = 0x38E; k <= 0x3CE; k++)
        if (k != 0x3A2) wanted.push_back(k);  // U+03A2 is no character
    for (u32 k = 0x400; k <= 0x45F; k++) wanted.push_back(k);
    wanted.push_back(0x490);  // the Ukrainian Ge with its upturn
    wanted.push_back(0x491);
    for (u32 k : wanted) {
        const Glyph &g = glyphs[font_cell_of(k)];
        EXPECT_GT(g.w, 0) << "U+" << std::hex << k << " is empty";
        EXPECT_FALSE(is_box(g)) << "U+" << std::hex << k << " is the box";
        EXPECT_GE(g.top, 0) << "U+" << std::hex << k;
        EXPECT_LE(bottom(g), 12) << "U+" << std::hex << k << " leaves the 12-pixel line";
    }
    // Input fields give every character the cell of the widest glyph, so a
    // letter wider than the widest ASCII one would widen every field and move
    // the layout around it.
    i64 widest = 0;
    for (int k = 33; k <= 126; k++) widest = glyphs[k].w > widest ? glyphs[k].w : widest;
    for (i64 cell = 160; cell < FONT_CELL_COUNT; cell++)
        EXPECT_LE(glyphs[cell].w, widest) << "cell " << cell << " is wider than every ASCII glyph";
    // Capitals without a descender or a mark, and small letters of the x-height:
    // a letter drawn a row off would jump out of a name.
    for (u32 k = 0x391; k <= 0x42F; k++) {
        const bool capital = (k >= 0x391 && k <= 0x3A9 && k != 0x3A2) || (k >= 0x410 && k <= 0x42F);
        if (!capital || k == 0x414 || k == 0x426 || k == 0x429 || k == 0x419) continue;
        EXPECT_EQ(bottom(glyphs[font_cell_of(k)]), c.baseline) << "U+" << std::hex << k << " is off the baseline";
        EXPECT_EQ(glyphs[font_cell_of(k)].top, glyphs[(u8)'H'].top) << "U+" << std::hex << k << " is not cap height";
    }
    for (u32 k : {0x3B1u, 0x3B5u, 0x3B9u, 0x3BAu, 0x3BDu, 0x3BFu, 0x3C0u, 0x3C3u, 0x3C4u, 0x3C5u, 0x3C9u, 0x432u,
                  0x433u, 0x436u, 0x437u, 0x438u, 0x43Bu, 0x43Cu, 0x43Du, 0x43Fu, 0x442u, 0x447u, 0x448u, 0x44Au,
                  0x44Bu, 0x44Cu, 0x44Du, 0x44Eu, 0x44Fu}) {
        EXPECT_EQ(bottom(glyphs[font_cell_of(k)]), c.baseline) << "U+" << std::hex << k << " is off the baseline";
        EXPECT_EQ(glyphs[font_cell_of(k)].top, glyphs[(u8)'x'].top) << "U+" << std::hex << k << " is not x-height";
    }
}

INSTANTIATE_TEST_SUITE_P(Both, Fonts, ::testing::ValuesIn(FONTS),
                         [](const auto &info) { return std::string(info.param.space == 4 ? "bold" : "micro"); });

// The source rectangles of the program's icon table, in icon order.
struct IconRect {
    const char *name;
    i64 x, y, w, h;
};

const IconRect ICON_TABLE[48] = {
    {"WINDOW_ALWAYS_ON_TOP", 28, 2, 11, 11}, {"WINDOW_MINIMIZE", 41, 10, 12, 3},
    {"WINDOW_WINDOWIZE", 55, 2, 14, 12},     {"WINDOW_MAXIMIZE", 71, 2, 14, 12},
    {"WINDOW_FULLSCREEN", 87, 2, 14, 14},    {"WINDOW_CLOSE", 103, 2, 12, 12},
    {"PROGRAM_ICON", 2, 2, 24, 24},          {"INFO_MOUSE_POS", 2, 47, 11, 11},
    {"INFO_SELECTION_RECT", 15, 46, 13, 13}, {"INFO_CANVAS_SIZE", 30, 46, 13, 13},
    {"INFO_ZOOM", 45, 47, 11, 11},           {"ZOOM_1_1", 58, 46, 11, 9},
    {"CHECKBOX_OFF", 35, 19, 8, 2},          {"CHECKBOX_ON", 44, 16, 10, 7},
    {"PLUS", 68, 18, 8, 8},                  {"MINUS", 58, 21, 8, 2},
    {"SWATCH_HOVER", 2, 93, 18, 18},         {"SWATCH_1", 22, 93, 18, 18},
    {"SWATCH_2", 42, 93, 18, 18},            {"COLOR", 2, 28, 16, 16},
    {"PATTERN", 20, 28, 16, 16},             {"SWATCHES", 70, 28, 16, 16},
    {"OPTIONS", 38, 31, 10, 10},             {"SWAP_COLORS", 50, 32, 18, 8},
    {"TOOL_BRUSH", 2, 61, 9, 14},            {"TOOL_AIR_BRUSH", 13, 61, 16, 13},
    {"TOOL_ERASER", 31, 61, 15, 12},         {"TOOL_FILL", 48, 61, 16, 13},
    {"TOOL_GRADIENT", 66, 61, 14, 14},       {"TOOL_TEXT", 2, 77, 14, 12},
    {"TOOL_ZOOM", 18, 77, 12, 12},           {"TOOL_PAN", 32, 77, 14, 14},
    {"TOOL_SELECT_RECT", 48, 77, 14, 14},    {"TOOL_SELECT_OUTLINE", 64, 77, 15, 14},
    {"TOOL_SELECT_FILL", 81, 77, 15, 15},    {"TOOL_COLOR_PICKER", 82, 61, 14, 14},
    {"INVERT_SELECTION", 62, 93, 17, 18},    {"INVERT_COLORS", 81, 93, 16, 18},
    {"CROP", 2, 113, 13, 13},                {"RESIZE", 17, 113, 14, 14},
    {"FLIP_X", 33, 113, 14, 14},             {"FLIP_Y", 48, 113, 14, 14},
    {"ROTATE_LEFT", 65, 113, 12, 12},        {"ROTATE_RIGHT", 79, 113, 12, 12},
    {"UNDO", 93, 113, 12, 12},               {"REDO", 107, 113, 12, 12},
    {"PIXEL_GRID", 99, 93, 14, 14},          {"TOOL_SHAPE", 102, 15, 14, 14},
};

bool inside(const IconRect &r, i64 x, i64 y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The program blits exactly these rectangles, so art outside them would never be seen
// and an empty rectangle would show nothing where the interface expects a symbol.
TEST(Atlas, EveryIconLiesInItsTableRectangle) {
    Sheet atlas = load_png("icons.png");
    ASSERT_GE(atlas.width, 128);
    ASSERT_GE(atlas.height, 128);
    for (i64 y = 0; y < atlas.height; y++) {
        for (i64 x = 0; x < atlas.width; x++) {
            if (alpha_at(atlas, x, y) == 0) continue;
            bool claimed = false;
            for (const IconRect &r : ICON_TABLE) claimed = claimed || inside(r, x, y);
            ASSERT_TRUE(claimed) << "pixel " << x << "," << y << " belongs to no icon";
        }
    }
    for (const IconRect &r : ICON_TABLE) {
        i64 visible = 0;
        for (i64 y = r.y; y < r.y + r.h; y++)
            for (i64 x = r.x; x < r.x + r.w; x++) visible += alpha_at(atlas, x, y) != 0;
        EXPECT_GT(visible, 0) << r.name << " is empty";
    }
}

// Overlays are drawn over a swatch's colour, which must still show through: only the
// frame and a corner marker may be painted, the lower middle of the cell stays clear.
TEST(Atlas, SwatchOverlaysLeaveTheSwatchVisible) {
    Sheet atlas = load_png("icons.png");
    ASSERT_GT(atlas.width, 0);
    for (int i = 16; i <= 18; i++) {
        const IconRect &r = ICON_TABLE[i];
        for (i64 y = r.y + r.h / 2; y < r.y + r.h - 4; y++)
            for (i64 x = r.x + 4; x < r.x + r.w - 4; x++)
                ASSERT_EQ(alpha_at(atlas, x, y), 0u) << r.name << " hides the swatch at " << x << "," << y;
    }
}

}  // namespace
