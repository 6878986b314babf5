// Widget boxes: the mitred bevel, the variant and fill choice, the cascade
// of set_box_fill / set_box_border and the built-in styles. The record is
// packed, so its fields are read by value (value(...)), never bound to a reference.
#include "render_fixture.h"

namespace {

constexpr u32 BG = 0xFF808080, LIGHT = 0xFFFFFFFF, DARK = 0xFF000000;

u32 value(u32 field) { return field; }

// The style starts zeroed, so no variant has a border of its own and set_box_border reaches them
// all. The fill keeps alpha 0, which leaves the interior showing the background.
BoxStyle bevel(u16 thickness, u32 border1, u32 border2) {
    BoxStyle style = {};
    style.thickness = thickness;
    set_box_border(&style, BoxPaint{BOX_BORDER_TWO_COLOURS, border1, border2});
    return style;
}

// Border thicker than half the box: the thickness is reduced and both the
// top-right and bottom-left mitres remain.
TEST(DrawBox, MitredBevelByTable) {
    // Rows of map run top to bottom, parted by '|'. A 4 x 4 box asking for 3 gets 2, half its
    // side, so no interior is left; at 5 x 3 it gets 1, half the height rounded down. Pixels on
    // the mitre diagonal take the second colour: in the 6 x 6 case these are (5,0), (4,1), (1,4)
    // and (0,5).
    struct Case { u16 thickness; i64 w, h; const char *map; };
    const Case cases[] = {
        {3, 4, 4, "LLLD|LLDD|LDDD|DDDD"},
        {3, 5, 3, "LLLLD|L...D|DDDDD"},
        {3, 3, 6, "LLD|L.D|L.D|L.D|L.D|DDD"},
        {1, 4, 3, "LLLD|L..D|DDDD"},
        {2, 6, 6, "LLLLLD|LLLLDD|LL..DD|LL..DD|LDDDDD|DDDDDD"},
        {0, 3, 3, "...|...|..."},
    };
    for (const Case &c : cases) {
        BoxStyle style = bevel(c.thickness, LIGHT, DARK);
        TestSurface s(c.w, c.h, BG);
        draw_box(s.get(), s.all(), &style, Rect{0, 0, c.w, c.h}, false, false);
        EXPECT_EQ(s.map({{BG, '.'}, {LIGHT, 'L'}, {DARK, 'D'}}), c.map)
            << "thickness " << c.thickness << " on " << c.w << "x" << c.h;
    }
}

// Each border pixel is composited once, corners and mitres included.
TEST(DrawBox, TranslucentBorderBlendsOnce) {
    // Both colours are the same, so the map depends on how often a pixel was blended and not on
    // which side owns it; a second blend would show as '?'. The width 5 - 2 * 2 leaves one
    // untouched pixel in the middle.
    BoxStyle style = bevel(2, 0x80FFFFFF, 0x80FFFFFF);
    TestSurface s(5, 5, BG);
    draw_box(s.get(), s.all(), &style, Rect{0, 0, 5, 5}, false, false);
    u32 once = blend_pixel(BG, 0x80FFFFFF);
    EXPECT_EQ(s.map({{BG, '.'}, {once, 'o'}}), "ooooo|ooooo|oo.oo|ooooo|ooooo");
}

TEST(DrawBox, VariantAndFillChoice) {
    BoxStyle style = {};
    // Thickness stays 0 in this style, so no border covers the corners sampled below.
    style.variants[BOX_NORMAL] = BoxVariant{BOX_FILL_GIVEN, 0xFF000001, 0xFF000001, 0, 0};
    style.variants[BOX_HOVERED] = BoxVariant{BOX_FILL_GIVEN, 0xFF000002, 0xFF000002, 0, 0};
    style.variants[BOX_ACTIVE] = BoxVariant{BOX_FILL_GIVEN | BOX_FILL_VERTICAL, 0xFF000000, 0xFF0000FF, 0, 0};
    style.variants[BOX_ACTIVE_HOVERED] = BoxVariant{BOX_FILL_GIVEN | BOX_FILL_HORIZONTAL, 0xFF000000, 0xFF0000FF, 0, 0};
    // Three corners tell the fills apart: a vertical gradient changes only bottom_left, a
    // horizontal one only top_right, a flat fill neither.
    struct Case { bool hovered, active; u32 top_left, top_right, bottom_left; };
    const Case cases[] = {
        {false, false, 0xFF000001, 0xFF000001, 0xFF000001},
        {true, false, 0xFF000002, 0xFF000002, 0xFF000002},
        {false, true, 0xFF000000, 0xFF000000, 0xFF0000FF},  // vertical: top row to bottom row
        {true, true, 0xFF000000, 0xFF0000FF, 0xFF000000},   // horizontal: left column to right
    };
    for (const Case &c : cases) {
        TestSurface s(4, 3, BG);
        draw_box(s.get(), s.all(), &style, Rect{0, 0, 4, 3}, c.hovered, c.active);
        EXPECT_EQ(s.at(0, 0), c.top_left) << c.hovered << c.active;
        EXPECT_EQ(s.at(3, 0), c.top_right) << c.hovered << c.active;
        EXPECT_EQ(s.at(0, 2), c.bottom_left) << c.hovered << c.active;
    }
    // A fill whose alpha is 0 is no fill.
    BoxStyle none = {};
    TestSurface s(2, 2, 0x00000000);
    draw_box(s.get(), s.all(), &none, Rect{0, 0, 2, 2}, false, false);
    EXPECT_EQ(s.at(1, 1), 0x00000000u);
}

// set_box_fill writes BOX_NORMAL on every call, and another variant just as long as that variant
// lacks its own BOX_FILL_GIVEN bit. The steps build on one another in a single style, so their
// order matters.
TEST(BoxCascade, ExplicitVariantsSurviveAndLaterOnesOverride) {
    BoxStyle style = {};
    set_box_fill(&style, BoxPaint{0, 0xFF111111, 0xFF999999});
    for (const BoxVariant &v : style.variants) {
        EXPECT_EQ(value(v.fill1), 0xFF111111u);
        EXPECT_EQ(value(v.fill2), 0xFF111111u);  // no gradient bit: both fills the first colour
    }
    // BOX_NORMAL is marked as given, while the hovered variant holds the inherited colour with
    // flags 0. That keeps it open to later calls; marking it here would freeze 0xFF111111 in it.
    EXPECT_EQ(style.variants[BOX_NORMAL].flags, BOX_FILL_GIVEN);
    EXPECT_EQ(style.variants[BOX_HOVERED].flags, 0);

    style.variants[BOX_HOVERED] = BoxVariant{BOX_FILL_GIVEN, 0xFF222222, 0xFF222222, 0, 0};
    set_box_fill(&style, BoxPaint{BOX_FILL_VERTICAL, 0xFF333333, 0xFF444444});
    EXPECT_EQ(value(style.variants[BOX_HOVERED].fill1), 0xFF222222u);
    // BOX_NORMAL has carried the given bit since the first call and is still overwritten: the bit
    // protects the other variants, not this one.
    for (int i : {BOX_NORMAL, BOX_ACTIVE, BOX_ACTIVE_HOVERED}) {
        EXPECT_EQ(value(style.variants[i].fill1), 0xFF333333u) << i;
        EXPECT_EQ(value(style.variants[i].fill2), 0xFF444444u) << i;
        EXPECT_TRUE(style.variants[i].flags & BOX_FILL_VERTICAL) << i;
    }
    set_box_fill(&style, BoxPaint{0, 0xFF555555, 0});
    EXPECT_FALSE(style.variants[BOX_ACTIVE].flags & BOX_FILL_VERTICAL);  // gradient bits replaced

    // Or-ing in the bit keeps the fill state inherited so far. The given bit is what makes
    // set_box_border leave the colour set by hand on the next line.
    style.variants[BOX_ACTIVE].flags |= BOX_BORDER_GIVEN;
    style.variants[BOX_ACTIVE].border1 = 0xFF666666;
    set_box_border(&style, BoxPaint{BOX_BORDER_TWO_COLOURS, 0xFF777777, 0xFF888888});
    EXPECT_EQ(value(style.variants[BOX_ACTIVE].border1), 0xFF666666u);
    EXPECT_EQ(value(style.variants[BOX_HOVERED].border1), 0xFF777777u);
    EXPECT_EQ(value(style.variants[BOX_HOVERED].border2), 0xFF888888u);
    EXPECT_EQ(style.variants[BOX_NORMAL].flags & (BOX_BORDER_GIVEN | BOX_BORDER_TWO_COLOURS),
              BOX_BORDER_GIVEN | BOX_BORDER_TWO_COLOURS);
    // Fill and border settings are independent of each other.
    EXPECT_EQ(value(style.variants[BOX_HOVERED].fill1), 0xFF222222u);
}

TEST(DefaultBoxStyles, ValuesOfTheFiveStyles) {
    // box_styles is a global table shared between tests, so it is installed here instead of
    // relying on another test having run.
    install_default_box_styles();
    struct Row { int style, variant; bool vertical; u32 fill1, fill2, border1, border2; };
    const Row rows[] = {
        {BOX_BUTTON, BOX_NORMAL, true, 0xFFEEEEEE, 0xFFCCCCCC, 0x33000000, 0x66000000},
        {BOX_BUTTON, BOX_HOVERED, true, 0xFFFFFFFF, 0xFFDDDDDD, 0x33000000, 0x66000000},
        {BOX_BUTTON, BOX_ACTIVE, true, 0xFFBBBBBB, 0xFFCCCCCC, 0x66000000, 0x33000000},
        {BOX_BUTTON, BOX_ACTIVE_HOVERED, true, 0xFFBBBBBB, 0xFFCCCCCC, 0x66000000, 0x33000000},
        {BOX_TOGGLE, BOX_NORMAL, false, 0, 0, 0x44000000, 0x44000000},
        {BOX_TOGGLE, BOX_HOVERED, true, 0xFFFFFFFF, 0xFFE4ECF6, 0x55000000, 0x55000000},
        {BOX_TOGGLE, BOX_ACTIVE, true, 0xFFFFC247, 0xFFFFDA7A, 0xFF9A6A00, 0xFF9A6A00},
        {BOX_TOGGLE, BOX_ACTIVE_HOVERED, true, 0xFFFFCF6A, 0xFFFFE49A, 0xFF9A6A00, 0xFF9A6A00},
        {BOX_FIELD, BOX_NORMAL, false, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFAAAAAA, 0xFFAAAAAA},
        {BOX_FIELD, BOX_HOVERED, false, 0xFFEEEEEE, 0xFFEEEEEE, 0xFF888888, 0xFF888888},
        {BOX_FIELD, BOX_ACTIVE, false, 0xFFFFCC66, 0xFFFFCC66, 0xFF887700, 0xFF887700},
        {BOX_FIELD, BOX_ACTIVE_HOVERED, false, 0xFFFFCC66, 0xFFFFCC66, 0xFF887700, 0xFF887700},
    };
    for (const Row &r : rows) {
        const BoxVariant &v = box_styles[r.style].variants[r.variant];
        EXPECT_EQ(bool(v.flags & BOX_FILL_VERTICAL), r.vertical) << r.style << "/" << r.variant;
        EXPECT_FALSE(v.flags & BOX_FILL_HORIZONTAL) << r.style << "/" << r.variant;
        // A clear fill counts as 0 whatever its colour bits, matching the rows that expect no
        // fill; fill2 is then not compared either.
        EXPECT_EQ(v.fill1 >> 24 ? value(v.fill1) : 0u, r.fill1) << r.style << "/" << r.variant;
        if (r.fill1 >> 24) {
            EXPECT_EQ(value(v.fill2), r.fill2) << r.style << "/" << r.variant;
        }
        EXPECT_EQ(value(v.border1), r.border1) << r.style << "/" << r.variant;
        EXPECT_EQ(value(v.border2), r.border2) << r.style << "/" << r.variant;
    }
    for (int i = 0; i < 4; i++) {
        const BoxVariant &info = box_styles[BOX_INFO].variants[i];
        EXPECT_EQ(value(info.fill1), 0x11000000u);
        EXPECT_EQ(value(info.border1), 0x33000000u);
        EXPECT_EQ(value(info.border2), 0x33000000u);
        const BoxVariant &warning = box_styles[BOX_WARNING].variants[i];
        EXPECT_EQ(warning.fill1 >> 24, 0u);
        EXPECT_EQ(warning.flags & (BOX_FILL_VERTICAL | BOX_FILL_HORIZONTAL), 0);
        EXPECT_EQ(value(warning.border1), 0xFFFF0000u);
        EXPECT_EQ(value(warning.border2), 0xFFFF0000u);
    }
    // The index is the style constant. A style added to the enum without a number here would be
    // expected to have thickness 0, because missing initialisers are zero.
    const u16 thickness[BOX_STYLE_COUNT] = {1, 1, 1, 1, 2};
    for (int i = 0; i < BOX_STYLE_COUNT; i++) EXPECT_EQ(box_styles[i].thickness, thickness[i]) << i;
}

}  // namespace
