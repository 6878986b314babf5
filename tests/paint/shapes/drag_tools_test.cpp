// The gradient and shape tools driven by canvas events: the drag shows its
// result over a copy while the canvas stays as it was, the release makes one
// undo step, Esc and a drag back to the start leave nothing.
#include <gtest/gtest.h>

#include "paint/colour_ops.h"
#include "paint/gradient_tool.h"
#include "paint/ops/ops_fixture.h"
#include "paint/shape_raster.h"
#include "paint/shape_tool.h"
#include "paint/tool_drag.h"

static const u32 WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

namespace {

struct DragFixture : OpsFixture {
    explicit DragFixture(u32 (*tool)(PaintTarget *, const CanvasEventContext *, const InputEvent *))
        : OpsFixture(64, 32, WHITE) {
        handler = tool;
        colours.colour1 = pixel_to_color(BLACK);
        colours.colour2 = pixel_to_color(WHITE);
    }
    ~DragFixture() { tool_drag_cancel(&target); }
    u32 shown(i64 x, i64 y) const {
        return overlay.tool_picture ? ((const u32 *)overlay.tool_picture->pixels)[y * canvas.image.width + x] : 0;
    }
};

}  // namespace

TEST(GradientTool, PreviewLeavesTheCanvasAndTheReleaseIsOneUndoStep) {
    DragFixture f(gradient_tool_event);
    const std::vector<u32> before = f.snapshot();
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 5);
    f.move(63, 5);
    EXPECT_EQ(f.snapshot(), before);
    ASSERT_NE(f.overlay.tool_picture, nullptr);
    EXPECT_EQ(f.shown(0, 20), BLACK);
    EXPECT_EQ(f.shown(63, 0), WHITE);
    EXPECT_EQ(f.undo_records(), 0);
    f.button(BUTTON_LEFT, KEY_RELEASED, 63, 5);
    EXPECT_EQ(f.overlay.tool_picture, nullptr);
    EXPECT_EQ(f.at(0, 31), BLACK);
    EXPECT_EQ(f.at(63, 31), WHITE);
    for (i64 x = 1; x < 64; x++) ASSERT_GE(f.at(x, 9) & 0xFF, f.at(x - 1, 9) & 0xFF) << x;  // a ramp, no bands back
    EXPECT_EQ(f.undo_records(), 1);
    EXPECT_TRUE(f.effects & PAINT_BECAME_MODIFIED);
    f.undo();
    EXPECT_EQ(f.snapshot(), before);
}

TEST(GradientTool, EscapeAndADragBackToTheStartLeaveNothing) {
    DragFixture f(gradient_tool_event);
    const std::vector<u32> before = f.snapshot();
    f.button(BUTTON_LEFT, KEY_PRESSED, 3, 3);
    f.move(40, 20);
    EXPECT_NE(tool_drag_cancel(&f.target), 0u);
    EXPECT_EQ(f.overlay.tool_picture, nullptr);
    f.button(BUTTON_LEFT, KEY_RELEASED, 40, 20);  // the cancelled drag's release
    EXPECT_EQ(f.snapshot(), before);
    f.button(BUTTON_LEFT, KEY_PRESSED, 3, 3);
    f.move(40, 20);
    f.move(3, 3);
    f.button(BUTTON_LEFT, KEY_RELEASED, 3, 3);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(f.undo_records(), 0);
}

// An undo by key while the button is held changes the canvas under the copy:
// the drag is dropped rather than painting the old picture back.
TEST(GradientTool, ACanvasChangeDuringTheDragDropsIt) {
    DragFixture f(gradient_tool_event);
    const std::vector<u32> before = f.snapshot();
    f.drag(0, 0, 63, 0);
    f.button(BUTTON_LEFT, KEY_PRESSED, 63, 0);
    f.move(0, 0);
    f.undo();
    f.move(10, 0);
    EXPECT_EQ(f.overlay.tool_picture, nullptr);
    f.button(BUTTON_LEFT, KEY_RELEASED, 10, 0);
    EXPECT_EQ(f.snapshot(), before);
}

TEST(GradientTool, RightDragReversesAndTheSelectionBoundsIt) {
    DragFixture f(gradient_tool_event);
    f.tools.selection = Rect{10, 10, 20, 10};
    for (i64 y = 10; y < 20; y++)
        for (i64 x = 10; x < 30; x++) f.canvas.mask[y * 64 + x] = (x + y) % 2;
    f.button(BUTTON_RIGHT, KEY_PRESSED, 10, 10);
    f.move(29, 10);
    f.button(BUTTON_RIGHT, KEY_RELEASED, 29, 10);
    EXPECT_EQ(f.at(10, 10), WHITE);  // colour 2 at the start
    EXPECT_EQ(f.at(29, 12), BLACK);
    EXPECT_EQ(f.at(29, 11), WHITE);  // not in the mask
    EXPECT_EQ(f.at(5, 5), WHITE);    // outside the selection
    EXPECT_EQ(f.at(40, 12), WHITE);
}

TEST(GradientTool, TransparentEndFadesTheStartColourOut) {
    DragFixture f(gradient_tool_event);
    f.tools.gradient_transparent = 1;
    f.tools.gradient_mode = GRADIENT_RADIAL;
    f.drag(32, 16, 42, 16);
    EXPECT_EQ(f.at(32, 16), BLACK);
    EXPECT_EQ(f.at(32, 30), WHITE);  // beyond the radius: alpha 0 over white
    const u32 middle = f.at(37, 16) & 0xFF;
    EXPECT_GT(middle, 0x60u);
    EXPECT_LT(middle, 0xA0u);
}

TEST(ShapeTool, ShiftDrawsASquareCommittedAsOneStep) {
    DragFixture f(shape_tool_event);
    f.tools.shape_kind = SHAPE_RECTANGLE;
    f.tools.shape_filled = 1;
    f.keys(true, false, false);
    f.button(BUTTON_LEFT, KEY_PRESSED, 2, 2);
    f.move(30, 9);
    EXPECT_EQ(f.at(5, 5), WHITE);  // only shown so far
    EXPECT_EQ(f.shown(5, 5), BLACK);
    f.button(BUTTON_LEFT, KEY_RELEASED, 30, 9);
    i64 black = 0, x1 = 0, y1 = 0;
    for (i64 y = 0; y < 32; y++)
        for (i64 x = 0; x < 64; x++)
            if (f.at(x, y) == BLACK) black++, x1 = std::max(x1, x), y1 = std::max(y1, y);
    EXPECT_EQ(black, 29 * 29);
    EXPECT_EQ(x1, 30);
    EXPECT_EQ(y1, 30);
    EXPECT_EQ(f.undo_records(), 1);
    f.undo();
    EXPECT_EQ(f.at(5, 5), WHITE);
}

TEST(ShapeTool, NoMemoryForTheCopyLeavesTheCanvasAlone) {
    DragFixture f(shape_tool_event);
    const std::vector<u32> before = f.snapshot();
    {
        AllocationLimit none(0);
        f.button(BUTTON_LEFT, KEY_PRESSED, 2, 2);
        f.move(20, 20);
        f.button(BUTTON_LEFT, KEY_RELEASED, 20, 20);
    }
    EXPECT_EQ(f.overlay.tool_picture, nullptr);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(f.undo_records(), 0);
}
