// The flow layout and the distribution of free space on small hand-built trees.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "test_tree.h"
#include "ui/layout.h"
#include "ui/node.h"

// Root 100 x 100 without padding; three 40 x 10 children.
TEST(Flow, ThirdChildWrapsToTheContentLeftEdge) {
    // Two children end at x 80 and a third would reach 120 in a window 100 wide, so it starts row
    // 1 at y 10, the height of row 0.
    new_tree();
    add_node(0);
    u32 a = add_node(1, 40, 10), b = add_node(1, 40, 10), c = add_node(1, 40, 10);
    link_tree();
    layout_interface(100, 100);
    EXPECT_EQ(box_of(a), (Box{0, 0, 40, 10}));
    EXPECT_EQ(box_of(b), (Box{40, 0, 40, 10}));
    EXPECT_EQ(box_of(c), (Box{0, 10, 40, 10}));
    EXPECT_EQ(ui_node(b)->row, 0);
    EXPECT_EQ(ui_node(c)->row, 1);
}

// The children need 70 + 50 = 120, more than the 114 inside the padding, so the second starts a
// row at y 13 + 10 = 23. The reported size takes the wider row and both row heights, plus 3 + 3 of
// padding each way.
TEST(Flow, WrappedChildTakesItsSubtreeAlongAndSetsTheContentSize) {
    new_tree();
    add_node(0);
    u32 box = add_node(1);  // a container sized by its flow
    set_padding(box, 3);
    add_node(2, 70, 10);
    u32 wrapped = add_node(2, 50, 20);
    u32 inner = add_node(3, 5, 5);
    link_tree();
    LayoutSize size = layout_node(box, 10, 10, 120, 100);  // content room 114 from x 13
    EXPECT_EQ(box_of(wrapped), (Box{13, 23, 50, 20}));
    EXPECT_EQ(box_of(inner), (Box{13, 23, 5, 5}));
    EXPECT_EQ(size.w, 70 + 6);
    EXPECT_EQ(size.h, 10 + 20 + 6);
}

// The gap is the larger of the two facing margins, not their sum: a right margin of 6 against a
// left one of 2 puts b at 10 + 6 = 16, not 18.
TEST(Flow, FacingMarginsCollapseToTheLarger) {
    struct Case { u16 right, left; i64 gap; };
    const Case cases[] = {{6, 2, 6}, {2, 6, 6}, {0, 0, 0}, {3, 3, 3}};
    for (const Case &c : cases) {
        new_tree();
        add_node(0);
        u32 a = add_node(1, 10, 10), b = add_node(1, 10, 10);
        set_margin(a, 0, 0, 9, c.right);  // a row's first left margin plays no part
        set_margin(b, 0, 0, c.left, 9);
        link_tree();
        layout_interface(200, 100);
        EXPECT_EQ(ui_node(a)->x, 0);
        EXPECT_EQ(ui_node(b)->x, 10 + c.gap) << c.right << " " << c.left;
    }
}

TEST(Flow, ForcedBreaks) {
    // break_after ends the row although the next sibling fits.
    new_tree();
    add_node(0);
    // Either side can ask for the break: a ends row 0 itself, and c opens row 2 although b leaves
    // 190 of the 200 free.
    u32 a = add_node(1, 10, 10, NODE_B_BREAK_AFTER), b = add_node(1, 10, 10);
    u32 c = add_node(1, 10, 10, NODE_B_BREAK_BEFORE);
    link_tree();
    layout_interface(200, 100);
    EXPECT_EQ(box_of(a), (Box{0, 0, 10, 10}));
    EXPECT_EQ(box_of(b), (Box{0, 10, 10, 10}));
    EXPECT_EQ(box_of(c), (Box{0, 20, 10, 10}));
    EXPECT_EQ(ui_node(c)->row, 2);

    // A disabled next sibling does not cause a break; the one after it stays on the row.
    new_tree();
    add_node(0);
    a = add_node(1, 10, 10, NODE_B_BREAK_AFTER);
    // The hidden node takes no room and opens no row, so c lands at x 10 right behind a, as if a's
    // flag were not there.
    b = add_node(1, 10, 10, 0, NODE_A_DISABLED);
    c = add_node(1, 10, 10);
    link_tree();
    layout_interface(200, 100);
    EXPECT_EQ(box_of(c), (Box{10, 0, 10, 10}));
    EXPECT_EQ(ui_node(c)->row, 0);
}

// The 20-high neighbour sets the row height. A 10-high node centred on it moves down (20 - 10) / 2
// = 5, a filling one grows to 20, and one without a flag stays at the top.
TEST(Flow, CentreAndFillOnTheRow) {
    struct Case { u8 flag; Box small; };
    const Case cases[] = {
        {NODE_B_CENTER_ON_ROW, {0, 5, 10, 10}},
        {NODE_B_FILL_ROW, {0, 0, 10, 20}},
        {0, {0, 0, 10, 10}},
    };
    for (const Case &c : cases) {
        new_tree();
        add_node(0);
        u32 small = add_node(1, 10, 10, c.flag);
        u32 child = add_node(2, 4, 4);
        u32 tall = add_node(1, 10, 20);
        link_tree();
        layout_interface(200, 100);
        EXPECT_EQ(box_of(small), c.small) << int(c.flag);
        EXPECT_EQ(ui_node(child)->y, c.small.y) << "the subtree moves along";
        EXPECT_EQ(box_of(tall), (Box{10, 0, 10, 20}));
    }
}

// The next row starts below the row's height or below the furthest reach of a child's height plus
// bottom margin, whichever is lower down: a 10-high child with margin 15 reaches 25, past the 20
// of the tall one.
TEST(Flow, BottomMarginsReachingBelowTheRowPushTheNextRowDown) {
    struct Case { u16 tall_bottom, tall_top, short_bottom; i64 next_y; };
    const Case cases[] = {
        {0, 0, 0, 20},
        {4, 0, 0, 24},  // the tallest child's bottom margin
        {0, 7, 0, 20},  // top margins play no part
        {0, 0, 8, 20},  // 10 + 8 stays inside the 20-high row
        {0, 0, 15, 25},
    };
    for (const Case &c : cases) {
        new_tree();
        add_node(0);
        u32 tall = add_node(1, 10, 20, 0);
        u32 low = add_node(1, 10, 10, NODE_B_BREAK_AFTER);
        u32 next = add_node(1, 10, 10);
        set_margin(tall, c.tall_top, c.tall_bottom, 0, 0);
        set_margin(low, 0, c.short_bottom, 0, 0);
        link_tree();
        layout_interface(200, 100);
        EXPECT_EQ(ui_node(next)->y, c.next_y) << c.tall_bottom << " " << c.tall_top << " " << c.short_bottom;
    }
}

// A bottom margin pushes a following row down, but after the last row there is nothing to push, so
// the container reports 10 and not 16.
TEST(Flow, LastRowOverhangIsNotContent) {
    new_tree();
    add_node(0);
    u32 box = add_node(1);
    u32 child = add_node(2, 10, 10);
    set_margin(child, 0, 6, 0, 0);
    link_tree();
    LayoutSize size = layout_node(box, 0, 0, 100, 100);
    EXPECT_EQ(size.h, 10);
}

// The root's own minimum of 5 x 5 gives way to the window size. The stretched child gets what the
// padding leaves: 800 - 10 = 790 by 600 - 10 = 590.
TEST(Flow, RootFillsTheWindowAndGivesItsContentRoom) {
    new_tree();
    u32 root = add_node(0, 5, 5);
    set_padding(root, 5);
    u32 child = add_node(1, 10, 10, NODE_B_STRETCH_X | NODE_B_STRETCH_Y);
    link_tree();
    layout_interface(800, 600);
    EXPECT_EQ(box_of(root), (Box{0, 0, 800, 600}));
    EXPECT_EQ(box_of(child), (Box{5, 5, 790, 590}));
}

// The minimum size counts for the content and the padding comes on top: 50 + 4 by 20 + 4.
TEST(Flow, EmptyContainerTakesItsMinimumSizePlusPadding) {
    new_tree();
    add_node(0);
    u32 box = add_node(1, 50, 20);
    add_node(2, 10, 10, 0, NODE_A_DISABLED);  // a hidden child counts for nothing
    set_padding(box, 2);
    link_tree();
    layout_interface(400, 300);
    EXPECT_EQ(box_of(box), (Box{0, 0, 54, 24}));
}

TEST(Flow, FloatingChildTakesNoRoom) {
    new_tree();
    add_node(0);
    u32 box = add_node(1);
    set_padding(box, 4);
    u32 a = add_node(2, 10, 10);
    u32 floating = add_node(2, 300, 50, 0, NODE_A_FLOATING);
    u32 b = add_node(2, 10, 10);
    link_tree();
    // The floating child is wider than the room of 92, yet it neither wraps b nor widens the box,
    // which stays 10 + 10 + 8 = 28 wide.
    LayoutSize size = layout_node(box, 0, 0, 100, 100);
    EXPECT_EQ(box_of(floating), (Box{4, 4, 300, 50}));  // at the content origin
    EXPECT_EQ(box_of(b), (Box{14, 4, 10, 10}));          // as if the floating one were absent
    EXPECT_EQ(box_of(a), (Box{4, 4, 10, 10}));
    EXPECT_EQ(size.w, 28);
    EXPECT_EQ(size.h, 18);
    EXPECT_EQ(layout_node(floating, 0, 0, 10, 10).w, 0);
}

TEST(Flow, HiddenNodesAndTheTooltipAreNotTouched) {
    new_tree();
    add_node(0);
    u32 hidden = add_node(1, 10, 10, 0, NODE_A_DISABLED);
    u32 below = add_node(2, 10, 10);
    u32 tooltip = add_node(1, 10, 10);
    ui_node(tooltip)->element_id = ElementId::TOOLTIP;
    u32 after = add_node(1, 10, 10);
    link_tree();
    // The marker 777 still being there afterwards shows that a node was not placed. The node below
    // the hidden one has no flag of its own and is passed over with its parent; the tooltip is
    // told apart by its element id.
    for (u32 k : {hidden, below, tooltip}) ui_node(k)->x = ui_node(k)->y = 777;
    layout_interface(200, 100);
    for (u32 k : {hidden, below, tooltip}) EXPECT_EQ(ui_node(k)->x, 777) << k;
    EXPECT_EQ(box_of(after), (Box{0, 0, 10, 10}));
    EXPECT_EQ(layout_node(hidden, 1, 1, 10, 10).w, 0);
}

// The free width is shared in whole pixels and the last stretched child takes the remainder, so
// the widths add up to the room: 13 + 13 + 14 = 40.
TEST(Stretch, RowWidthIsSharedFrontToBack) {
    struct Case { i64 room; u8 flags[3]; Box boxes[3]; };
    const u8 S = NODE_B_STRETCH_X;
    const Case cases[] = {
        {60, {S, 0, S}, {{0, 0, 25, 10}, {25, 0, 10, 10}, {35, 0, 25, 10}}},  // 30 free: 15 each
        {40, {S, S, S}, {{0, 0, 13, 10}, {13, 0, 13, 10}, {26, 0, 14, 10}}},  // 10 free: 3, 3, 4
        {30, {0, 0, 0}, {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}},
    };
    for (const Case &c : cases) {
        new_tree();
        add_node(0);
        u32 kids[3];
        for (int k = 0; k < 3; k++) kids[k] = add_node(1, 10, 10, c.flags[k]);
        link_tree();
        layout_interface(c.room, 100);
        for (int k = 0; k < 3; k++) EXPECT_EQ(box_of(kids[k]), c.boxes[k]) << c.room << " child " << k;
    }
}

// Free space can be negative: 50 - 60 = -10 shrinks the wide child. On the second row 50 - 20 = 30
// goes to the one stretched child, which pushes its neighbour from x 10 to 40, and the grandchild
// has to move with it.
TEST(Stretch, NegativeFreeSpaceShrinksAndSubtreesFollow) {
    new_tree();
    add_node(0);
    u32 wide = add_node(1, 60, 10, NODE_B_STRETCH_X);
    u32 other = add_node(1, 10, 10, NODE_B_STRETCH_X | NODE_B_BREAK_BEFORE);
    u32 shifted = add_node(1, 10, 10);
    u32 grandchild = add_node(2, 2, 2);
    link_tree();
    layout_interface(50, 100);
    EXPECT_EQ(box_of(wide), (Box{0, 0, 50, 10}));  // 10 too wide alone on its row
    EXPECT_EQ(box_of(other), (Box{0, 10, 40, 10}));
    EXPECT_EQ(box_of(shifted), (Box{40, 10, 10, 10}));
    EXPECT_EQ(ui_node(grandchild)->x, 40);
}

TEST(Stretch, HeightGoesToTheRowsFromTheFirstStretchedOne) {
    const u8 Y = NODE_B_STRETCH_Y, BR = NODE_B_BREAK_AFTER;
    new_tree();
    add_node(0);
    u32 top = add_node(1, 10, 10, BR);
    u32 grow = add_node(1, 10, 10, Y | BR);
    u32 plain = add_node(1, 10, 10, BR);
    u32 grow2 = add_node(1, 10, 10, Y);
    link_tree();
    layout_interface(100, 100);
    // 60 free over the two rows that hold a stretched child; the share goes row by
    // row from the first of them, so the plain row takes the second share.
    EXPECT_EQ(box_of(top), (Box{0, 0, 10, 10}));
    EXPECT_EQ(box_of(grow), (Box{0, 10, 10, 40}));
    // Each share is 60 / 2 = 30. The plain child keeps its height of 10, but its row is now 40
    // high and puts the next at 50 + 40 = 90. With both shares given out, the last row stays 10
    // high despite its flag.
    EXPECT_EQ(box_of(plain), (Box{0, 50, 10, 10}));
    EXPECT_EQ(box_of(grow2), (Box{0, 90, 10, 10}));
}

// The panel needs its final size before its children are stretched: its content asks for 10 x 10,
// it grows to 200 - 20 = 180 by 100, and the inner child then fills that.
TEST(Stretch, NestedContainersStretchWithinTheirNewSize) {
    const u8 XY = NODE_B_STRETCH_X | NODE_B_STRETCH_Y;
    new_tree();
    add_node(0);
    add_node(1, 20, 20);
    u32 panel = add_node(1, 0, 0, XY);
    u32 inner = add_node(2, 10, 10, XY);
    u32 floating = add_node(2, 10, 10, XY, NODE_A_FLOATING);
    link_tree();
    layout_interface(200, 100);
    EXPECT_EQ(box_of(panel), (Box{20, 0, 180, 100}));
    EXPECT_EQ(box_of(inner), (Box{20, 0, 180, 100}));
    EXPECT_EQ(box_of(floating), (Box{20, 0, 10, 10}));  // floating children are left alone
}

TEST(LayoutDebug, PrintsOneLinePerLaidOutNodeOnlyWhenAsked) {
    new_tree();
    add_node(0);
    u32 canvas = add_node(1, 30, 20);
    ui_node(canvas)->element_id = ElementId::CANVAS;
    ui_node(canvas)->node_class = NodeClass::CANVAS;
    add_node(1, 10, 10, 0, NODE_A_DISABLED);
    link_tree();

    // putenv keeps the very strings, and an empty value counts as unset.
    static char unset[] = "PELLIMO_DEBUG=", wanted[] = "PELLIMO_DEBUG=events,layout";
    putenv(unset);
    testing::internal::CaptureStdout();
    layout_interface(64, 48);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    putenv(wanted);
    testing::internal::CaptureStdout();
    // The variable changes between two calls in one process, so its value must not be kept from
    // the first call. Here layout is the second entry of a comma-separated list.
    layout_interface(64, 48);
    std::string out = testing::internal::GetCapturedStdout();
    putenv(unset);
    EXPECT_EQ(out, "layout 0 NONE NONE 0 0 64 48\nlayout 1 CANVAS CANVAS 0 0 30 20\n");
}

// A layout without nodes leaves the request standing, so the first call made once a root exists
// still does the work and clears it.
TEST(LayoutEntry, NoNodesNoWork) {
    new_tree();
    ui_request_layout();
    layout_interface(100, 100);
    EXPECT_TRUE(layout_needed);
    add_node(0);
    link_tree();
    layout_interface(100, 100);
    EXPECT_FALSE(layout_needed);
}

// A box of alternatives keeps the room of its largest child, shown or not,
// so that the next sibling stays put when another alternative is shown.
TEST(Flow, KeepLargestHoldsTheRoomOfTheLargestHiddenChild) {
    // In both rounds the kept width of 60 comes from the second child and the height of 25 from
    // the third, which stays hidden throughout.
    for (int shown = 0; shown < 2; shown++) {
        SCOPED_TRACE(shown);
        new_tree();
        add_node(0);
        u32 box = add_node(1, 0, 0, NODE_B_KEEP_LARGEST | NODE_B_BREAK_AFTER);
        add_node(2, 30, 10, 0, shown == 0 ? 0 : NODE_A_DISABLED);
        u32 wide = add_node(2, 60, 8, NODE_B_BREAK_BEFORE, shown == 1 ? 0 : NODE_A_DISABLED);
        add_node(2, 20, 25, NODE_B_BREAK_BEFORE, NODE_A_DISABLED);
        // The margin stays out of the kept size: the box is 60 wide, not 64.
        set_margin(wide, 0, 0, 0, 4);
        u32 next = add_node(1, 10, 10);
        link_tree();
        layout_interface(200, 200);
        EXPECT_EQ(box_of(box), (Box{0, 0, 60, 25}));
        EXPECT_EQ(box_of(next), (Box{0, 25, 10, 10}));
    }
}
