// The selection: the drag rectangle, the rectangle tool with its modifiers,
// the mask operations, lifting, anchoring and clearing with their undo
// steps, invert, nudge, delete, the fill selection and the freehand outline.
#include <gtest/gtest.h>

#include "ops_fixture.h"
#include "paint/fill.h"
#include "paint/image_ops.h"
#include "paint/resize.h"
#include "paint/selection.h"

static const u32 WHITE = 0xFFFFFFFF, RED = 0xFFFF0000, GREEN = 0xFF00FF00;

TEST(DragRect, PlainSquareAndClipped) {
    struct Case { i64 sx, sy, px, py; bool square; Rect want; };
    const Case cases[] = {
        {3, 3, 3, 3, false, {3, 3, 1, 1}},     // a click selects the pixel under the pointer
        {2, 5, 6, 1, false, {2, 1, 5, 5}},     // both end pixels included, either direction
        {10, 10, 7, 9, true, {7, 7, 4, 4}},    // square up and to the left
        {1, 1, 3, 6, true, {1, 1, 6, 6}},      // the longer side decides
        {5, 5, -4, 2, false, {0, 2, 6, 4}},    // clipped on the left
        {15, 18, 25, 22, false, {15, 18, 5, 2}},  // clipped on the right and bottom
        {-9, -9, -2, -3, false, {0, 0, 0, 0}},    // wholly outside: empty
        {25, 2, 30, 4, false, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selection_drag_rect(c.sx, c.sy, c.px, c.py, c.square, 20, 20), c.want)
            << c.sx << "," << c.sy << " -> " << c.px << "," << c.py;
}

TEST(SelectRectTool, ReplaceAddSubtractAndDeselect) {
    OpsFixture f(10, 6, WHITE);
    f.handler = select_rect_event;
    f.drag(1, 1, 3, 2);
    EXPECT_EQ(f.selected(), (Rect{1, 1, 3, 2}));
    EXPECT_EQ(f.overlay.drag_rect, (Rect{0, 0, 0, 0}));

    f.drag(6, 3, 7, 4);  // a new drag replaces the old selection
    EXPECT_EQ(f.selected(), (Rect{6, 3, 2, 2}));
    EXPECT_EQ(f.mask(1, 1), 0);

    f.keys(true, false, false);  // SHIFT adds
    f.drag(1, 1, 2, 1);
    EXPECT_EQ(f.selected(), (Rect{1, 1, 7, 4}));
    EXPECT_EQ(f.mask_rows(), (std::vector<std::string>{
                                 "..........", ".##.......", "..........", "......##..", "......##..", ".........."}));

    f.keys(false, false, true);  // ALT removes and trims the rectangle
    f.drag(0, 0, 4, 5);
    EXPECT_EQ(f.selected(), (Rect{6, 3, 2, 2}));
    f.drag(5, 2, 9, 5);  // removing everything empties it
    EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));

    f.keys(false, false, false);
    f.drag(2, 2, 4, 4);
    f.button(BUTTON_RIGHT, KEY_PRESSED, 0, 0);
    EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(f.mask(3, 3), 0);
    EXPECT_EQ(f.undo_records(), 0);  // selecting never touches the pixels
}

TEST(SelectRectTool, DragRectangleFollowsThePointer) {
    OpsFixture f(10, 10, WHITE);
    f.handler = select_rect_event;
    f.keys(false, true, false);
    f.button(BUTTON_LEFT, KEY_PRESSED, 8, 8);
    f.move(6, 5);
    EXPECT_EQ(f.overlay.drag_rect, (Rect{5, 5, 4, 4}));
    f.button(BUTTON_LEFT, KEY_RELEASED, 6, 5);
    EXPECT_EQ(f.selected(), (Rect{5, 5, 4, 4}));
}

TEST(SelectionMask, AddClearShrink) {
    OpsFixture f(8, 8, WHITE);
    mask_add_rect(&f.target, Rect{1, 1, 2, 2});
    mask_add_rect(&f.target, Rect{5, 4, 2, 3});
    EXPECT_EQ(f.selected(), (Rect{1, 1, 6, 6}));
    mask_clear_rect(&f.target, Rect{0, 0, 4, 8});
    EXPECT_EQ(f.selected(), (Rect{1, 1, 6, 6}));  // clearing leaves the rectangle
    shrink_selection_to_mask(&f.target);
    EXPECT_EQ(f.selected(), (Rect{5, 4, 2, 3}));
    mask_clear_rect(&f.target, Rect{-5, -5, 50, 50});  // clipped to the canvas
    shrink_selection_to_mask(&f.target);
    EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));
}

TEST(Selection, BodyDragLiftsMovesAndAnchorsAsUndoSteps) {
    OpsFixture f(8, 6, WHITE);
    f.at(2, 2) = RED;
    f.at(3, 2) = GREEN;
    bool was_modified;
    canvas_replaced(&f.canvas, &was_modified);
    std::vector<u32> before = f.snapshot();
    mask_add_rect(&f.target, Rect{2, 2, 2, 1});
    update_selection_screen_rect(&f.target);

    f.handler = selection_body_event;
    f.view.grab_target = GRAB_SELECTION_BODY;
    f.button(BUTTON_LEFT, KEY_PRESSED, 2, 2);
    EXPECT_TRUE(selection_floating(&f.selection));
    EXPECT_EQ(f.at(2, 2), WHITE);  // the background value is left behind
    EXPECT_EQ(f.undo_records(), 1);
    EXPECT_EQ(f.overlay.floating, &f.selection.floating);
    f.move(5, 4);
    f.button(BUTTON_LEFT, KEY_RELEASED, 5, 4);
    EXPECT_EQ(f.selected(), (Rect{5, 4, 2, 1}));
    EXPECT_EQ(f.view.grab_target, GRAB_NOTHING);

    // SHIFT on a floating selection leaves a copy where it was.
    f.keys(true, false, false);
    f.view.grab_target = GRAB_SELECTION_BODY;
    f.button(BUTTON_LEFT, KEY_PRESSED, 5, 4);
    f.move(5, 0);  // the dominant axis only
    f.button(BUTTON_LEFT, KEY_RELEASED, 5, 0);
    EXPECT_EQ(f.at(5, 4), RED);
    EXPECT_EQ(f.at(6, 4), GREEN);
    EXPECT_EQ(f.selected(), (Rect{5, 0, 2, 1}));
    EXPECT_EQ(f.undo_records(), 2);

    deselect(&f.target);
    EXPECT_EQ(f.at(5, 0), RED);
    EXPECT_FALSE(selection_floating(&f.selection));
    EXPECT_EQ(f.undo_records(), 3);
    f.undo();
    f.undo();
    f.undo();
    EXPECT_EQ(f.snapshot(), before);
}

TEST(Selection, LiftRefusedWithoutMemoryChangesNothing) {
    OpsFixture f(16, 16, WHITE);
    f.at(4, 4) = RED;
    bool was_modified;
    canvas_replaced(&f.canvas, &was_modified);
    mask_add_rect(&f.target, Rect{2, 2, 8, 8});
    std::vector<u32> before = f.snapshot();
    for (int allowed = 0; allowed < 2; allowed++) {
        u32 effects;
        {
            AllocationLimit limit(allowed);  // the floating picture, then the undo record
            effects = lift_selection(&f.target);
        }
        EXPECT_TRUE(effects & PAINT_REFUSED) << allowed;
        EXPECT_FALSE(selection_floating(&f.selection));
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_EQ(f.selected(), (Rect{2, 2, 8, 8}));
        EXPECT_EQ(f.mask(4, 4), 1);
        EXPECT_EQ(f.undo_records(), 0);
    }
}

TEST(Selection, AnchorPartlyOffTheCanvasIsClipped) {
    OpsFixture f(6, 6, WHITE);
    for (i64 i = 0; i < 36; i++) f.pixels()[i] = RED;
    bool was_modified;
    canvas_replaced(&f.canvas, &was_modified);
    mask_add_rect(&f.target, Rect{0, 0, 3, 3});
    ASSERT_EQ(lift_selection(&f.target) & PAINT_REFUSED, 0u);
    f.tools.selection.x = 4;
    f.tools.selection.y = -2;
    deselect(&f.target);
    EXPECT_EQ(f.at(4, 0), RED);
    EXPECT_EQ(f.at(5, 0), RED);
    EXPECT_EQ(f.at(0, 0), WHITE);
    EXPECT_EQ(f.at(2, 2), WHITE);
}

TEST(Selection, InvertAcrossTheFullWidthSelectsTheOtherRows) {
    OpsFixture f(6, 5, WHITE);
    mask_add_rect(&f.target, Rect{0, 1, 6, 2});
    EXPECT_EQ(invert_selection(&f.target), (u32)PAINT_REPAINT_WINDOW);
    EXPECT_EQ(f.mask_rows(), (std::vector<std::string>{"######", "......", "......", "######", "######"}));
    EXPECT_EQ(f.selected(), (Rect{0, 0, 6, 5}));

    // Stale bytes outside the rectangle count as unselected.
    OpsFixture g(6, 5, WHITE);
    g.canvas.mask[0] = 1;
    mask_add_rect(&g.target, Rect{0, 0, 6, 4});
    mask_clear_rect(&g.target, Rect{0, 0, 6, 4});
    mask_add_rect(&g.target, Rect{2, 2, 2, 2});
    g.tools.selection = Rect{2, 2, 2, 2};
    invert_selection(&g.target);
    EXPECT_EQ(g.mask_rows(), (std::vector<std::string>{"######", "######", "##..##", "##..##", "######"}));
}

TEST(Selection, NudgeLiftsFirstAndCtrlMovesTen) {
    OpsFixture f(30, 30, WHITE);
    f.at(1, 1) = RED;
    bool was_modified;
    canvas_replaced(&f.canvas, &was_modified);
    mask_add_rect(&f.target, Rect{1, 1, 1, 1});
    nudge_selection(&f.target, 10, 0, false);
    EXPECT_TRUE(selection_floating(&f.selection));
    EXPECT_EQ(f.selected(), (Rect{11, 1, 1, 1}));
    EXPECT_EQ(f.at(1, 1), WHITE);
    nudge_selection(&f.target, 0, 1, true);  // SHIFT leaves a copy
    EXPECT_EQ(f.at(11, 1), RED);
    EXPECT_EQ(f.selected(), (Rect{11, 2, 1, 1}));
}

TEST(Selection, DeleteLeavesTheBackgroundValue) {
    struct Case { u32 fill; f32 colour2_alpha; u32 want; bool transparent; };
    const Case cases[] = {
        {WHITE, 1, 0xFF0000FF, false},      // opaque: Colour 2
        {0x80FFFFFF, 1, 0, true},           // transparent canvas: clear
        {WHITE, 0.5f, 0x800000FF, true},    // a translucent Colour 2 makes the canvas transparent
    };
    for (const Case &c : cases) {
        OpsFixture f(4, 4, c.fill);
        f.colours.colour2 = Colour{0, 0, 1, c.colour2_alpha};
        mask_add_rect(&f.target, Rect{1, 1, 2, 2});
        delete_selection(&f.target, false);
        EXPECT_EQ(f.at(1, 1), c.want);
        EXPECT_EQ((f.canvas.flags & CANVAS_TRANSPARENT) != 0, c.transparent);
        EXPECT_EQ(f.at(0, 0), c.fill);
        EXPECT_EQ(f.selected(), (Rect{1, 1, 2, 2}));
        EXPECT_EQ(f.undo_records(), 1);
        delete_selection(&f.target, true);
        EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));
    }
}

// Emptying the rectangle (ESC, or DELETE with remove_selection_on_delete)
// leaves the mask; a rectangle that SHIFT grows over those stale bytes later
// must not select them again.
TEST(Selection, StaleMaskIsNotSelectedByALaterUnion) {
    for (int way = 0; way < 2; way++) {
        OpsFixture f(8, 3, WHITE);
        f.handler = select_rect_event;
        select_all(&f.target);
        if (way == 0) empty_selection_rect(&f.target);
        else delete_selection(&f.target, true);
        EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));
        EXPECT_EQ(f.mask(4, 1), 1);
        f.drag(0, 0, 1, 0);
        f.keys(true, false, false);
        f.drag(6, 2, 7, 2);
        EXPECT_EQ(f.selected(), (Rect{0, 0, 8, 3}));
        EXPECT_EQ(f.mask_rows(), (std::vector<std::string>{"##......", "........", "......##"})) << way;
    }
    // A fill selection after ESC selects its region only, not the stale
    // bytes inside its box.
    OpsFixture g(4, 2, WHITE);
    g.paint({"#...", "##.."}, [](char c) { return c == '#' ? 0xFFFF0000u : 0xFFFFFFFFu; });
    select_all(&g.target);
    empty_selection_rect(&g.target);
    g.handler = select_fill_event;
    g.button(BUTTON_LEFT, KEY_PRESSED, 0, 1);
    EXPECT_EQ(g.selected(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(g.mask_rows(), (std::vector<std::string>{"#...", "##.."}));

    // Shift-adding a fill selection to the empty rectangle ESC leaves starts afresh too.
    select_all(&g.target);
    empty_selection_rect(&g.target);
    g.keys(true, false, false);
    g.button(BUTTON_LEFT, KEY_PRESSED, 0, 1);
    EXPECT_EQ(g.selected(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(g.mask_rows(), (std::vector<std::string>{"#...", "##.."}));
}

static u32 two_colours(char c) { return c == '#' ? RED : WHITE; }

TEST(SelectFillTool, RegionIntoTheMaskAddAndSubtract) {
    OpsFixture f(6, 4, WHITE);
    f.paint({"##....", "#.....", "....##", "....##"}, two_colours);
    std::vector<u32> before = f.snapshot();
    f.handler = select_fill_event;
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    EXPECT_EQ(f.selected(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(f.mask_rows(), (std::vector<std::string>{"##....", "#.....", "......", "......"}));
    f.keys(true, false, false);
    f.button(BUTTON_LEFT, KEY_PRESSED, 5, 3);
    EXPECT_EQ(f.selected(), (Rect{0, 0, 6, 4}));
    f.keys(false, false, true);
    f.button(BUTTON_LEFT, KEY_PRESSED, 1, 0);
    EXPECT_EQ(f.selected(), (Rect{4, 2, 2, 2}));
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(f.undo_records(), 0);

    f.keys(false, false, false);
    f.tools.select_fill_contiguous = 0;  // global: both red areas
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    EXPECT_EQ(f.mask_rows(), (std::vector<std::string>{"##....", "#.....", "....##", "....##"}));
    EXPECT_EQ(f.selected(), (Rect{0, 0, 6, 4}));
}

TEST(SelectOutlineTool, FreehandPolygonIsFilledEvenOdd) {
    OpsFixture f(8, 8, WHITE);
    f.handler = select_outline_event;
    f.button(BUTTON_LEFT, KEY_PRESSED, 1, 1);
    f.move(6, 1);
    f.move(6, 6);
    f.move(1, 6);
    f.button(BUTTON_LEFT, KEY_RELEASED, 1, 6);
    EXPECT_EQ(f.selected(), (Rect{1, 1, 6, 6}));
    EXPECT_EQ(f.mask(3, 3), 1);
    EXPECT_EQ(f.mask(0, 0), 0);
    EXPECT_EQ(f.selection.outline.length, 0);

    // ALT cuts a triangle out and trims the rectangle.
    f.keys(false, false, true);
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    f.move(7, 0);
    f.move(0, 7);
    f.button(BUTTON_LEFT, KEY_RELEASED, 0, 7);
    EXPECT_EQ(f.mask(1, 1), 0);
    EXPECT_EQ(f.mask(6, 6), 1);
    EXPECT_EQ(f.selected(), (Rect{2, 2, 5, 5}));
}

TEST(SelectOutlineTool, SelfCrossingOutlineLeavesTheInnerPartOut) {
    std::vector<u8> mask(12 * 12, 0);
    // A pentagram: its centre lies inside twice, so even-odd leaves it out.
    const OutlinePoint star[] = {{6, 0}, {9, 11}, {0, 4}, {11, 4}, {2, 11}};
    Rect box = fill_outline_polygon(mask.data(), 12, 12, star, 5, 1);
    EXPECT_EQ(box, (Rect{0, 0, 12, 12}));
    EXPECT_EQ(mask[6 * 12 + 6], 0);  // the inner pentagon
    EXPECT_EQ(mask[3 * 12 + 6], 1);  // a point of the star
    // Points far off the canvas are clipped, not written.
    std::vector<u8> small(4 * 4, 0);
    const OutlinePoint big[] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    EXPECT_EQ(fill_outline_polygon(small.data(), 4, 4, big, 4, 1), (Rect{0, 0, 4, 4}));
}

// Undo around a moved selection, as sequences of steps: a floating move is
// taken back to before its lift in one step, an anchored move (with any
// copies it left) is one step, and undo after undo walks back through the
// history without holes or doubled pieces.
TEST(SelectionUndo, SequencesOfLiftNudgeAnchorAndUndo) {
    // ANCHOR drops the selection as ESC does; RESELECT selects the moved piece again.
    enum Step : char {
        LIFT = 'l', NUDGE = 'n', COPY = 'c', ANCHOR = 'a', RESELECT = 'r', UNDO = 'u', REDO = 'R', STROKE = 's',
        FLIP = 'f',
    };
    struct Case {
        const char *steps;
        const char *want;  // the picture afterwards: which of the states below it shows
        bool floating, selected_at_start;
    };
    // "o" the original picture; "s" with the stroke; "m" the piece moved
    // right by 3; "c" a copy left at the start and the piece moved by 3 more;
    // "sm" the stroke and the moved piece.
    const Case cases[] = {
        {"lu", "o", false, true},
        {"nu", "o", false, true},
        {"nnnu", "o", false, true},
        {"nau", "o", false, false},
        {"na", "m", false, false},
        {"nauu", "o", false, false},
        {"cnau", "o", false, false},
        {"cna", "c", false, false},
        {"snau", "s", false, false},
        {"snauu", "o", false, false},
        {"snuu", "o", false, false},
        {"narnau", "m", false, false},
        {"narnauu", "o", false, false},
        {"narnu", "m", false, false},
        {"u", "o", false, true},
        {"n", "m", true, false},
        {"nfau", "o", false, false},
        {"nfa", "m", false, false},
        {"nuR", "o", false, true},  // nothing to redo: the piece is gone with its lift
        {"nauR", "m", false, false},
        {"snauR", "sm", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        OpsFixture f(12, 4, WHITE);
        f.at(1, 1) = RED;
        bool was_modified;
        canvas_replaced(&f.canvas, &was_modified);
        std::vector<u32> original = f.snapshot();
        auto piece_at = [&](std::vector<u32> pixels, i64 from, i64 to) {
            pixels[(size_t)(1 * 12 + from)] = WHITE;
            pixels[(size_t)(1 * 12 + to)] = RED;
            return pixels;
        };
        std::vector<u32> stroked = original;
        stroked[3 * 12 + 11] = GREEN;
        std::vector<u32> moved = piece_at(original, 1, 4), copied = original;
        copied[1 * 12 + 7] = RED;
        std::vector<u32> stroked_moved = piece_at(stroked, 1, 4);
        mask_add_rect(&f.target, Rect{1, 1, 1, 1});
        for (const char *p = c.steps; *p; p++) {
            switch (*p) {
            case LIFT: lift_selection(&f.target); break;
            case NUDGE: nudge_selection(&f.target, 3, 0, false); break;
            case COPY: nudge_selection(&f.target, 3, 0, true); break;
            case ANCHOR: deselect(&f.target); break;
            case RESELECT: mask_add_rect(&f.target, Rect{4, 1, 1, 1}); break;
            case UNDO: undo_step(&f.target); break;
            case REDO: redo_canvas(&f.target); break;
            case FLIP: run_image_op(&f.target, IMAGE_FLIP_X); break;
            case STROKE:
                canvas_will_change(&f.canvas, Rect{11, 3, 1, 1});
                f.at(11, 3) = GREEN;
                commit_pending_changes(&f.canvas);
                break;
            }
        }
        std::string want = c.want;
        const std::vector<u32> &expected = want == "o"   ? original
                                           : want == "s"  ? stroked
                                           : want == "m"  ? moved
                                           : want == "c"  ? copied
                                                          : stroked_moved;
        if (c.floating) {
            // The piece is drawn over the canvas, not in it: the canvas shows the hole.
            EXPECT_EQ(f.at(1, 1), WHITE);
        } else {
            EXPECT_EQ(f.snapshot(), expected);
        }
        EXPECT_EQ(selection_floating(&f.selection), c.floating);
        if (c.selected_at_start) {
            EXPECT_EQ(f.selected(), (Rect{1, 1, 1, 1}));
            EXPECT_EQ(f.canvas.mask[1 * 12 + 1], 1);
        }
    }
}
