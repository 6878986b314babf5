// The brush size between the presets: steps of the wheel and the [ ] keys,
// typed sizes, and the tip buttons.
#include <gtest/gtest.h>

#include "paint/brush_size.h"
#include "paint/paint_target.h"

TEST(BrushSize, StepsAreFineWhenSmallAndATenthWhenLarge) {
    struct Case { i32 size, steps, want; };
    // A step down undoes a step up: 41 goes to 46 and 46 back to 41. Sizes out of range are
    // brought inside first, so 9000 steps down from 500 to 454, and 0 steps up to 2 just as 1
    // does.
    const Case cases[] = {{1, 1, 2},     {9, 1, 10},   {10, 1, 11},   {41, 1, 46},  {100, 1, 110},
                          {499, 1, 500}, {500, 1, 500}, {1, -1, 1},   {11, -1, 10}, {46, -1, 41},
                          {110, -1, 100}, {0, 1, 2},    {9000, -1, 454}, {1, 1000, 500}, {500, -1000, 1}};
    for (const Case &c : cases) EXPECT_EQ(stepped_brush_size(c.size, c.steps), c.want) << c.size << " " << c.steps;
    // Every size moves each way, and one end is reached from the other in a few dozen steps.
    for (i32 s = 2; s < 500; s++) {
        // The ends 1 and 500 are left out of the loop, since there a step outwards stays put.
        EXPECT_GT(stepped_brush_size(s, 1), s);
        EXPECT_LT(stepped_brush_size(s, -1), s);
    }
    i32 s = 1, steps = 0;
    while (s < 500) s = stepped_brush_size(s, 1), steps++;
    EXPECT_LE(steps, 60);
}

TEST(BrushSize, KeysFollowTheCurrentStrokeToolAndTypedSizesAreClamped) {
    ToolState tools = tool_state_initial();
    tools.current_tool = TOOL_AIR_BRUSH;
    // The return value holds the effects: PAINT_SAVE_STATE when a size changed, 0 when nothing
    // did, as with the fill tool or a brush already at its smallest.
    EXPECT_EQ(step_stroke_tool_size(&tools, 1), (u32)PAINT_SAVE_STATE);
    EXPECT_EQ(tools.strokes.air_brush_size, 18);
    EXPECT_EQ(tools.strokes.brush_size, 1);
    tools.current_tool = TOOL_FILL;
    EXPECT_EQ(step_stroke_tool_size(&tools, 1), 0u);
    tools.current_tool = TOOL_BRUSH;
    EXPECT_EQ(step_stroke_tool_size(&tools, -1), 0u);  // already at 1

    struct Typed { const char *text; u32 effects; i32 want; };
    // The rows share one ToolState and depend on their order: the unreadable texts expect the 500
    // left behind by "9999".
    const Typed typed[] = {{"40", PAINT_SAVE_STATE, 40}, {"0", PAINT_SAVE_STATE, 1}, {"9999", PAINT_SAVE_STATE, 500},
                           {"abc", 0, 500}, {"", 0, 500}};
    for (const Typed &t : typed) {
        EXPECT_EQ(type_brush_size(&tools, span_from_cstr(t.text)), t.effects) << t.text;
        EXPECT_EQ(tools.strokes.brush_size, t.want) << t.text;
    }
    EXPECT_EQ(set_brush_shape(&tools, BRUSH_SHAPE_SOFT), (u32)PAINT_SAVE_STATE);
    // Choosing the current shape again is no change, and BRUSH_SHAPE_COUNT is refused, so the soft
    // tip remains.
    EXPECT_EQ(set_brush_shape(&tools, BRUSH_SHAPE_SOFT), 0u);
    EXPECT_EQ(set_brush_shape(&tools, BRUSH_SHAPE_COUNT), 0u);
    EXPECT_EQ(tools.strokes.brush_shape, BRUSH_SHAPE_SOFT);
}
