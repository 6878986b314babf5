// The paint blend, line joining, the three stamps, the air brush generator
// and whole strokes driven through stroke_event.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "paint/stroke.h"
#include "paint_fixture.h"

static const u32 WHITE = 0xFFFFFFFF, RED = 0xFFFF0000, BLUE = 0xFF0000FF;

TEST(PaintBlend, CasesByAlpha) {
    struct Case { u32 pixel, colour, want; };
    const Case cases[] = {
        {BLUE, RED, RED},                      // opaque colour: a straight store
        {0x000000FF, 0x00FF0000, 0x00FF0000},  // transparent pixel takes the colour, even at alpha 0
        {0x80123456, 0x00FF0000, 0x80123456},  // transparent colour changes nothing
        {BLUE, 0x80FF0000, 0xFF80007F},        // over opaque: integer rounding, stays opaque
        {0xFF000000, 0x01FFFFFF, 0xFF010101},
        {0x800000FF, 0x80FF0000, 0xC0AA0055},  // both translucent: float weights
    };
    for (const Case &c : cases) EXPECT_EQ(paint_blend(c.pixel, c.colour), c.want) << std::hex << c.pixel << " " << c.colour;
}

static std::vector<std::pair<i64, i64>> walk(i64 x0, i64 y0, i64 x1, i64 y1) {
    std::vector<std::pair<i64, i64>> points;
    LineWalk w = line_begin(x0, y0, x1, y1);
    i64 x, y;
    while (line_next(&w, &x, &y)) points.push_back({x, y});
    return points;
}

TEST(Bresenham, EmitsEveryPixelFromStartToEnd) {
    typedef std::vector<std::pair<i64, i64>> Points;
    EXPECT_EQ(walk(0, 0, 3, 1), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(walk(5, 5, 5, 5), (Points{{5, 5}}));
    EXPECT_EQ(walk(2, 2, -1, 2), (Points{{2, 2}, {1, 2}, {0, 2}, {-1, 2}}));
    EXPECT_EQ(walk(0, 0, 2, -2), (Points{{0, 0}, {1, -1}, {2, -2}}));
    EXPECT_EQ(walk(0, 0, 1, 3), (Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    // Long lines stay 8-connected with one point per step of the longer axis.
    const i64 ends[][4] = {{-7, 3, 250, -91}, {0, 0, -13, 400}, {1000, 1000, -1000, 999}};
    for (const auto &e : ends) {
        Points p = walk(e[0], e[1], e[2], e[3]);
        i64 dx = std::abs(e[2] - e[0]), dy = std::abs(e[3] - e[1]);
        ASSERT_EQ((i64)p.size(), std::max(dx, dy) + 1);
        EXPECT_EQ(p.back(), std::make_pair(e[2], e[3]));
        for (size_t i = 1; i < p.size(); i++) {
            EXPECT_LE(std::abs(p[i].first - p[i - 1].first), 1);
            EXPECT_LE(std::abs(p[i].second - p[i - 1].second), 1);
        }
    }
}

static StampContext stamp_context(PaintFixture &f, i32 size, u32 colour, u32 *random_state) {
    return StampContext{&f.canvas, size, size / 2, colour, RED, BLUE, true, false, false, 2, random_state, BRUSH_SHAPE_SQUARE};
}

static std::set<std::pair<i64, i64>> changed(PaintFixture &f, u32 background) {
    std::set<std::pair<i64, i64>> out;
    for (i64 y = 0; y < f.canvas.image.height; y++)
        for (i64 x = 0; x < f.canvas.image.width; x++)
            if (f.at(x, y) != background) out.insert({x, y});
    return out;
}

TEST(BrushStamp, SizeDecidesTheSquareAroundThePointer) {
    struct Case { i32 size; i64 x0, x1; };
    const Case cases[] = {{1, 4, 4}, {2, 3, 4}, {3, 3, 5}, {4, 2, 5}};
    for (const Case &c : cases) {
        PaintFixture f(10, 10, WHITE);
        u32 state = AIR_BRUSH_SEED;
        StampContext s = stamp_context(f, c.size, RED, &state);
        brush_stamp(&s, 4, 4);
        std::set<std::pair<i64, i64>> want;
        for (i64 y = c.x0; y <= c.x1; y++)
            for (i64 x = c.x0; x <= c.x1; x++) want.insert({x, y});
        EXPECT_EQ(changed(f, WHITE), want) << c.size;
        EXPECT_EQ(f.canvas.pending.min_x, c.x0);
        EXPECT_EQ(f.canvas.pending.max_y, c.x1);
    }
}

TEST(BrushStamp, EdgesClipThePixelsAndTheChangeBox) {
    PaintFixture f(10, 10, WHITE);
    u32 state = AIR_BRUSH_SEED;
    StampContext s = stamp_context(f, 5, RED, &state);
    brush_stamp(&s, 0, 9);
    EXPECT_EQ(changed(f, WHITE).size(), 9u);
    EXPECT_EQ(f.canvas.pending.min_x, 0);
    EXPECT_EQ(f.canvas.pending.max_y, 9);

    // Wholly off the canvas: nothing changes and the box stays empty.
    PaintFixture g(10, 10, WHITE);
    StampContext t = stamp_context(g, 5, RED, &state);
    const i64 off[][2] = {{-3, 4}, {4, -3}, {12, 4}, {4, 12}};
    for (const auto &p : off) brush_stamp(&t, p[0], p[1]);
    t.size = 0, t.radius = 0;
    brush_stamp(&t, 4, 4);  // a size of 0 paints nothing
    EXPECT_TRUE(changed(g, WHITE).empty());
    EXPECT_TRUE(change_box_is_empty(&g.canvas.pending));
}

TEST(EraserStamp, ModeFollowsButtonAndTransparency) {
    struct Case { bool transparent, right, alt; u32 before, want; };
    const Case cases[] = {
        {false, false, false, 0xFF123456, BLUE},        // opaque canvas: Colour 2
        {true, false, false, 0xFF123456, 0x00123456},   // alpha cleared, colour kept
        {true, false, true, 0x00123456, 0xFF123456},    // ALT restores opacity
        {false, true, false, RED, BLUE},                // right button: Colour 1 becomes Colour 2
        {true, true, false, 0xFF123456, 0xFF123456},    // other colours stay
    };
    for (const Case &c : cases) {
        PaintFixture f(4, 4, c.before);
        f.canvas.flags = c.transparent ? CANVAS_TRANSPARENT : 0;
        u32 state = AIR_BRUSH_SEED;
        StampContext s = stamp_context(f, 3, 0, &state);
        s.right_button = c.right, s.alt = c.alt;
        eraser_stamp(&s, 1, 1);
        EXPECT_EQ(f.at(1, 1), c.want);
        EXPECT_EQ(f.at(3, 3), c.before);  // outside the 3 x 3 box
    }
}

TEST(AirBrush, GeneratorStaysBelowItsBoundAndAlwaysAdvances) {
    u32 state = AIR_BRUSH_SEED;
    for (u32 n : {1u, 2u, 7u, 56u, 500u, 0xFFFFFFFFu})
        for (int i = 0; i < 1000; i++) EXPECT_LT(air_brush_random(&state, n), n);
    u32 before = state;
    EXPECT_EQ(air_brush_random(&state, 0), 0u);
    EXPECT_NE(state, before);
}

// Every size sprays its whole disc, evenly: the low bits of a poor generator
// put the points on a few rows or columns at most sizes.
TEST(AirBrush, EverySizeFillsItsDiscEvenly) {
    for (i32 size : {2, 3, 8, 16, 17, 24, 40, 56, 101}) {
        const i64 c = 60;
        PaintFixture f(120, 120, 0);
        u32 state = AIR_BRUSH_SEED;
        StampContext s = stamp_context(f, size, 0, &state);
        s.replace_alpha = false, s.colour = 0x01000000, s.density = 50;
        i64 r = size / 2, possible = 0, hit = 0, quadrant[4] = {};
        // About 20 points a pixel: every pixel is hit, and the alpha each
        // gathered (one step a point while it is small) counts its points.
        i64 disc = 0;
        for (i64 y = 0; y < size; y++)
            for (i64 x = 0; x < size; x++) {
                f32 dx = f32(x) - f32(r), dy = f32(r) - f32(y);
                disc += sqrtf(dx * dx + dy * dy) <= f32(r);
            }
        for (i64 i = 0; i < disc * 20 / 50 + 1; i++) air_brush_stamp(&s, c, c);
        for (i64 y = c - r; y < c - r + size; y++)
            for (i64 x = c - r; x < c - r + size; x++) {
                f32 dx = f32(x - (c - r)) - f32(r), dy = f32(r) - f32(y - (c - r));
                if (sqrtf(dx * dx + dy * dy) > f32(r)) {
                    EXPECT_EQ(f.at(x, y), 0u) << size;
                    continue;
                }
                possible++;
                if (!f.at(x, y)) continue;
                hit++;
                quadrant[(x >= c ? 1 : 0) + (y >= c ? 2 : 0)]++;
            }
        EXPECT_EQ(hit, possible) << size;
        // About as many points a pixel in each quarter.
        i64 sums[4] = {};
        for (i64 y = c - r; y < c - r + size; y++)
            for (i64 x = c - r; x < c - r + size; x++) sums[(x >= c ? 1 : 0) + (y >= c ? 2 : 0)] += f.at(x, y) >> 24;
        if (size >= 16) {
            for (int q = 0; q < 4; q++) {
                f64 per_pixel = f64(sums[q]) / f64(quadrant[q]);
                f64 overall = f64(sums[0] + sums[1] + sums[2] + sums[3]) / f64(hit);
                EXPECT_NEAR(per_pixel / overall, 1.0, 0.15) << size << " quarter " << q;
            }
        }
    }
}

static u32 advanced(u32 state, int draws) {
    while (draws-- > 0) air_brush_random(&state, 1);
    return state;
}

TEST(AirBrush, DensityCountsAcceptedPoints) {
    struct Case { i32 density; int draws; };
    // Size 1 accepts every point, so each point costs exactly two draws.
    const Case cases[] = {{2, 4}, {1, 2}, {0, 0}, {-5, 0}, {1 << 30, 2 << 16}};
    for (const Case &c : cases) {
        PaintFixture f(4, 4, WHITE);
        u32 state = AIR_BRUSH_SEED;
        StampContext s = stamp_context(f, 1, RED, &state);
        s.density = c.density;
        air_brush_stamp(&s, 2, 2);
        EXPECT_EQ(state, advanced(AIR_BRUSH_SEED, c.draws)) << c.density;
        EXPECT_EQ(f.at(2, 2), c.density > 0 ? RED : WHITE);
        EXPECT_EQ(changed(f, WHITE).size(), c.density > 0 ? 1u : 0u);
    }
}

TEST(AirBrush, PointsStayInTheCircleAndAccumulate) {
    PaintFixture f(40, 40, WHITE);
    u32 state = AIR_BRUSH_SEED;
    StampContext s = stamp_context(f, 17, 0x40FF0000, &state);
    s.replace_alpha = false, s.density = 60;
    air_brush_stamp(&s, 20, 20);
    std::set<std::pair<i64, i64>> first = changed(f, WHITE);
    ASSERT_FALSE(first.empty());
    EXPECT_LE(first.size(), 60u);
    for (auto [x, y] : first) EXPECT_LE((x - 20) * (x - 20) + (y - 20) * (y - 20), 64);
    u32 before = f.at(first.begin()->first, first.begin()->second);
    for (int i = 0; i < 40; i++) air_brush_stamp(&s, 20, 20);
    EXPECT_NE(f.at(first.begin()->first, first.begin()->second), before);  // no reset from the committed copy
    EXPECT_EQ(f.canvas.pending.min_x, 12);
    EXPECT_EQ(f.canvas.pending.max_x, 28);
}

// Drives stroke_event as the canvas controller would: a 1:1 view at the
// window's origin, the previous position updated after every event.
struct StrokeDriver {
    PaintFixture &f;
    StrokeState stroke = stroke_state_initial();
    StrokeSettings settings = stroke_settings_initial();
    StrokeContext context{};
    i64 previous_x = 0, previous_y = 0;

    StrokeDriver(PaintFixture &fixture, u8 tool) : f(fixture) {
        context.tool = tool;
        context.settings = &settings;
        context.colour1 = RED;
        context.colour2 = BLUE;
    }
    u32 send(u8 type, i64 x, i64 y, u8 state = 0, u16 button = BUTTON_LEFT) {
        f.point_at(x, y);
        InputEvent event{};
        event.type = type;
        if (type == EVENT_BUTTON) event.button.state = state, event.button.button = button;
        context.previous_x = previous_x, context.previous_y = previous_y;
        u32 result = stroke_event(&f.canvas, &f.view, &stroke, &context, &event);
        previous_x = f.view.pointer_canvas_x, previous_y = f.view.pointer_canvas_y;
        return result;
    }
    u32 move(i64 x, i64 y) { return send(EVENT_POINTER_MOVED, x, y); }
    u32 press(i64 x, i64 y, u16 button = BUTTON_LEFT) { return send(EVENT_BUTTON, x, y, KEY_PRESSED, button); }
    u32 release(i64 x, i64 y, u16 button = BUTTON_LEFT) { return send(EVENT_BUTTON, x, y, KEY_RELEASED, button); }
};

TEST(Stroke, AMovingOutlineRepaintsItsTwoPlacesAndAStrokeItsWholeLine) {
    PaintFixture f(400, 400, WHITE);
    StrokeDriver d(f, STROKE_TOOL_BRUSH);
    d.settings.brush_size = 5;
    ToolResult report = {};
    d.context.report = &report;
    d.move(10, 10);
    report = ToolResult{};
    d.move(390, 390);  // a jump of the pointer with no button held
    ASSERT_EQ(report.changed_count, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_LE(report.changed[i].w, 10) << i;
        EXPECT_LE(report.changed[i].h, 10) << i;
    }
    EXPECT_TRUE(rect_contains(report.changed[0], 10, 10));
    EXPECT_TRUE(rect_contains(report.changed[1], 390, 390));
    d.press(390, 390);
    report = ToolResult{};
    d.move(20, 20);  // while painting, every pixel along the way may change
    ASSERT_EQ(report.changed_count, 1);
    EXPECT_TRUE(rect_contains(report.changed[0], 20, 20) && rect_contains(report.changed[0], 390, 390));
    d.release(20, 20);
}

TEST(Stroke, FastMovePaintsTheWholeLine) {
    PaintFixture f(16, 16, WHITE);
    StrokeDriver d(f, STROKE_TOOL_BRUSH);
    d.move(1, 1);
    u32 pressed = d.press(1, 1);
    EXPECT_TRUE(pressed & STROKE_BECAME_MODIFIED);
    d.move(12, 7);
    EXPECT_TRUE(d.release(12, 7) & STROKE_COMMITTED);
    std::set<std::pair<i64, i64>> want;
    for (auto p : walk(1, 1, 12, 7)) want.insert(p);
    EXPECT_EQ(changed(f, WHITE), want);
    EXPECT_EQ(f.canvas.history.records.length, 1);
}

TEST(Stroke, TranslucentColourIsLaidOncePerStroke) {
    PaintFixture once(16, 4, BLUE), many(16, 4, BLUE);
    for (PaintFixture *f : {&once, &many}) {
        StrokeDriver d(*f, STROKE_TOOL_BRUSH);
        d.settings.replace_alpha = 0;
        d.settings.brush_size = 3;
        d.context.colour1 = 0x80FF0000;
        d.move(2, 1);
        d.press(2, 1);
        d.move(12, 1);
        if (f == &many) {
            d.move(2, 1);
            d.move(12, 1);
        }
        d.release(12, 1);
    }
    EXPECT_EQ(once.snapshot(), many.snapshot());
    EXPECT_EQ(once.at(5, 1), 0xFF80007Fu);

    // A second stroke starts from the committed result and darkens again.
    StrokeDriver again(once, STROKE_TOOL_BRUSH);
    again.settings.replace_alpha = 0;
    again.context.colour1 = 0x80FF0000;
    again.press(5, 1);
    again.release(5, 1);
    EXPECT_EQ(once.at(5, 1), paint_blend(0xFF80007Fu, 0x80FF0000));
}

TEST(Stroke, InvisibleColourStillRecordsAStep) {
    PaintFixture f(8, 8, WHITE);
    StrokeDriver d(f, STROKE_TOOL_BRUSH);
    d.settings.replace_alpha = 0;
    d.context.colour1 = 0x00FF0000;
    d.press(3, 3);
    d.move(5, 3);
    d.release(5, 3);
    EXPECT_TRUE(changed(f, WHITE).empty());
    ASSERT_EQ(f.canvas.history.records.length, 1);
    EXPECT_EQ(f.canvas.history.byte_total, 0u);  // of no pixels
}

TEST(Stroke, ShiftPressJoinsThePreviousStrokeEnd) {
    PaintFixture f(16, 16, WHITE);
    StrokeDriver d(f, STROKE_TOOL_BRUSH);
    // Before any stroke there is nothing to join: a dot.
    d.context.shift = true;
    d.press(9, 9);
    d.release(9, 9);
    EXPECT_EQ(changed(f, WHITE), (std::set<std::pair<i64, i64>>{{9, 9}}));
    f.at(9, 9) = WHITE;
    d.context.shift = false;
    d.press(2, 2);
    d.release(2, 2);
    d.move(-30, -30);  // the pointer leaves the canvas in between
    d.move(12, 10);
    d.context.shift = true;
    d.press(12, 10);
    d.release(12, 10);
    std::set<std::pair<i64, i64>> want;
    for (auto p : walk(2, 2, 12, 10)) want.insert(p);
    EXPECT_EQ(changed(f, WHITE), want);
    EXPECT_EQ(f.canvas.history.records.length, 3);
}

TEST(Stroke, RightButtonPaintsColourTwoAndSamePositionMovesAreIdle) {
    PaintFixture f(8, 8, WHITE);
    StrokeDriver d(f, STROKE_TOOL_BRUSH);
    d.settings.brush_size = 3;
    d.press(4, 4, BUTTON_RIGHT);
    EXPECT_EQ(f.at(4, 4), BLUE);
    EXPECT_EQ(d.stroke.preview.x, 3);
    EXPECT_EQ(d.stroke.preview.w, 3);
    EXPECT_EQ(d.move(4, 4), 0u);  // nothing stamped, nothing repainted
    EXPECT_TRUE(d.move(5, 4) & STROKE_REPAINT);
    d.release(5, 4, BUTTON_RIGHT);
    EXPECT_FALSE(d.stroke.active);
    EXPECT_EQ(d.stroke.last_end_x, 5);
    // A release without a stroke commits nothing but still ends at the pointer.
    EXPECT_EQ(d.release(7, 1) & STROKE_COMMITTED, 0u);
    EXPECT_EQ(d.stroke.last_end_x, 7);
    EXPECT_EQ(f.canvas.history.records.length, 1);
}

TEST(Stroke, EraserRightStrokeReplacesColourOne) {
    PaintFixture f(8, 8, WHITE);
    f.at(2, 2) = RED;
    f.at(3, 2) = 0xFF00FF00;
    StrokeDriver d(f, STROKE_TOOL_ERASER);
    d.press(3, 2, BUTTON_RIGHT);
    d.release(3, 2, BUTTON_RIGHT);
    EXPECT_EQ(f.at(2, 2), BLUE);
    EXPECT_EQ(f.at(3, 2), 0xFF00FF00u);
    EXPECT_EQ(f.at(4, 2), WHITE);
}

// ---------------------------------------------------------------- round tips

static u32 grey_of(u32 p) { return p & 0xFF; }

TEST(Brush, RoundTipsStampSymmetricDiscsInsideTheirSquare) {
    struct Case { u8 shape; i32 size; };
    const Case cases[] = {{BRUSH_SHAPE_ROUND, 1}, {BRUSH_SHAPE_ROUND, 5}, {BRUSH_SHAPE_ROUND, 8},
                          {BRUSH_SHAPE_ROUND, 41}, {BRUSH_SHAPE_SOFT, 9}, {BRUSH_SHAPE_SOFT, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shape) << " size " << c.size);
        PaintFixture f(64, 64, WHITE);
        u32 state = AIR_BRUSH_SEED;
        StampContext s = stamp_context(f, c.size, 0xFF000000, &state);
        s.shape = c.shape;
        brush_stamp(&s, 30, 30);
        const i64 x0 = 30 - c.size / 2, x1 = x0 + c.size - 1;
        EXPECT_EQ(f.at(30, 30), 0xFF000000u);  // the middle takes the whole colour
        for (i64 y = 0; y < 64; y++)
            for (i64 x = 0; x < 64; x++) {
                const bool inside = x >= x0 && x <= x1 && y >= x0 && y <= x1;
                if (!inside) {
                    ASSERT_EQ(f.at(x, y), WHITE) << x << "," << y;
                    continue;
                }
                // Mirrored across both axes and the diagonal of the square.
                EXPECT_EQ(f.at(x, y), f.at(x0 + x1 - x, y));
                EXPECT_EQ(f.at(x, y), f.at(x, x0 + x1 - y));
                EXPECT_EQ(f.at(x, y), f.at(y, x));
                // Only black and white for the hard tip; the soft one greys.
                if (c.shape == BRUSH_SHAPE_ROUND) {
                    EXPECT_TRUE(f.at(x, y) == WHITE || f.at(x, y) == 0xFF000000u);
                }
            }
        if (c.size >= 5) {
            EXPECT_EQ(f.at(x0, x0), WHITE);  // the square's corner stays out
        }
        if (c.shape == BRUSH_SHAPE_SOFT) {
            // Lighter step by step from the middle out to the rim, which is left white.
            for (i64 x = 31; x <= x1; x++) EXPECT_GE(grey_of(f.at(x, 30)), grey_of(f.at(x - 1, 30))) << x;
            EXPECT_GT(grey_of(f.at(x1 - 1, 30)), 0x80u);
            EXPECT_LT(grey_of(f.at(30 + c.size / 4, 30)), 0x40u);
        }
    }
}

// Within one stroke a soft tip's overlaps never lighten a pixel and never
// build up past the colour: stamping over a place again leaves it as it is.
TEST(Brush, SoftStampsOfOneStrokeTakeTheStrongerCover) {
    for (u32 colour : {0xFF000000u, 0x80000000u}) {
        for (bool replace : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << colour << " replace " << replace);
            PaintFixture f(40, 40, 0xFF808080);
            u32 state = AIR_BRUSH_SEED;
            StampContext s = stamp_context(f, 15, colour, &state);
            s.shape = BRUSH_SHAPE_SOFT, s.replace_alpha = replace;
            brush_stamp(&s, 20, 20);
            std::vector<u32> once(f.canvas.image.width * f.canvas.image.height);
            for (i64 y = 0; y < 40; y++)
                for (i64 x = 0; x < 40; x++) once[size_t(y * 40 + x)] = f.at(x, y);
            brush_stamp(&s, 20, 20);
            for (i64 y = 0; y < 40; y++)
                for (i64 x = 0; x < 40; x++) ASSERT_EQ(f.at(x, y), once[size_t(y * 40 + x)]) << x << "," << y;
            // A neighbour's stamp darkens where it covers more and leaves the rest.
            brush_stamp(&s, 23, 20);
            for (i64 y = 0; y < 40; y++)
                for (i64 x = 0; x < 40; x++)
                    EXPECT_LE(grey_of(f.at(x, y)), grey_of(once[size_t(y * 40 + x)])) << x << "," << y;
            // The middle: what the square brush would have made of it.
            const u32 full = replace ? colour : paint_blend(0xFF808080, colour);
            EXPECT_EQ(f.at(20, 20), full);
        }
    }
}
