// The undo commit, grouping, budget trimming, resize records and the
// canvas shadows' behaviour when memory runs out.
#include <gtest/gtest.h>

#include <cstring>

#include "paint/stroke.h"
#include "paint_fixture.h"

static void fill_pattern(PaintFixture &f) {
    for (i64 y = 0; y < f.canvas.image.height; y++)
        for (i64 x = 0; x < f.canvas.image.width; x++) f.at(x, y) = 0xFF000000u | (u32)(y << 8 | x);
    committed_copy_sync(&f.canvas);
}

// Paints a filled square and grows the pending box, as a tool would.
static void paint(PaintFixture &f, i64 x, i64 y, i64 size, u32 colour) {
    u32 state = AIR_BRUSH_SEED;
    StampContext s = {&f.canvas, (i32)size, (i32)(size / 2), colour, 0, 0, true, false, false, 1, &state, BRUSH_SHAPE_SQUARE};
    brush_stamp(&s, x, y);
}

static const UndoEnvironment NO_RESIZE = {nullptr, nullptr, nullptr, nullptr};

static const UndoRecord &record(PaintFixture &f, i64 index) {
    return *dynarray_at<UndoRecord>(&f.canvas.history.records, index);
}

TEST(Undo, StrokesAreUndoneNewestFirstToTheExactPixels) {
    PaintFixture f(32, 32, 0);
    fill_pattern(f);
    std::vector<u32> original = f.snapshot();
    paint(f, 5, 5, 7, 0xFFFF0000);
    ASSERT_EQ(commit_pending_changes(&f.canvas), UNDO_OK);
    std::vector<u32> after_first = f.snapshot();
    paint(f, 8, 30, 9, 0xFF00FF00);  // clipped at the bottom edge
    commit_pending_changes(&f.canvas);
    ASSERT_EQ(f.canvas.history.records.length, 2);
    u64 bytes = f.canvas.history.byte_total;
    EXPECT_TRUE(change_box_is_empty(&f.canvas.pending));

    do_undo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.snapshot(), after_first);
    do_undo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.snapshot(), original);
    EXPECT_EQ(f.committed(), original);
    // The undone steps wait for redo and still count.
    EXPECT_EQ(f.canvas.history.byte_total, bytes);
    do_undo(&f.canvas, &NO_RESIZE);  // nothing left: no change
    EXPECT_EQ(f.snapshot(), original);
    drop_redo_steps(&f.canvas);
    EXPECT_EQ(f.canvas.history.byte_total, 0u);
}

// A 1-px line across tiles of every kind (inner, right and bottom edge
// tiles cut by the canvas): the record holds the changed pixels, not the
// tiles or the box, and the committed copy follows every step.
TEST(Undo, ACommitKeepsOnlyThePixelsThatChanged) {
    PaintFixture f(150, 140, 0);
    fill_pattern(f);
    std::vector<u32> original = f.snapshot();
    i64 changed = 0;
    for (i64 i = 0; i < 140; i++) {
        i64 x = i + 10, y = i;
        if (x >= 150) break;
        paint(f, x, y, 1, 0xFF0000FF);
        changed++;
    }
    paint(f, 3, 100, 5, f.at(3, 100));  // a tile of its own; the centre already had that colour
    changed += 24;
    ASSERT_EQ(commit_pending_changes(&f.canvas), UNDO_OK);
    std::vector<u32> after = f.snapshot();
    ASSERT_EQ(f.canvas.history.records.length, 1);
    const UndoRecord &r = record(f, 0);
    EXPECT_EQ(r.kind, UNDO_TILES);
    EXPECT_EQ(r.a, 6);  // (0,0) (0,1) (1,0) (1,1) (2,1) (2,2) of the 64-px grid
    EXPECT_GE(f.canvas.history.byte_total, (u64)changed * 4);
    EXPECT_LE(f.canvas.history.byte_total, (u64)changed * 4 + 6 * 600);
    EXPECT_EQ(f.canvas.committed.saved_count, 0);
    EXPECT_EQ(f.committed(), after);

    for (int round = 0; round < 2; round++) {
        EXPECT_TRUE(do_undo(&f.canvas, &NO_RESIZE));
        EXPECT_EQ(f.snapshot(), original);
        EXPECT_EQ(f.committed(), original);
        EXPECT_TRUE(do_redo(&f.canvas, &NO_RESIZE));
        EXPECT_EQ(f.snapshot(), after);
    }
}

TEST(Undo, AChangeThatChangesNothingIsAStepOfNoBytes) {
    PaintFixture f(16, 16, 0xFFFFFFFF);
    paint(f, 3, 3, 2, 0xFF000000);
    commit_pending_changes(&f.canvas);
    do_undo(&f.canvas, &NO_RESIZE);
    paint(f, 8, 8, 4, 0xFFFFFFFF);  // white on white
    EXPECT_EQ(commit_pending_changes(&f.canvas), UNDO_OK);
    EXPECT_EQ(f.canvas.history.records.length, 1);
    EXPECT_EQ(f.canvas.history.byte_total, 0u);
    EXPECT_FALSE(redo_available(&f.canvas));
    EXPECT_EQ(f.canvas.committed.saved_count, 0);
    std::vector<u32> white = f.snapshot();
    do_undo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.snapshot(), white);
    // Wholly off the canvas: no step at all.
    paint(f, -10, -10, 3, 0xFF000000);
    commit_pending_changes(&f.canvas);
    EXPECT_EQ(f.canvas.history.records.length, 0);
}

// A translucent brush lays every stamp of a stroke over the picture as it
// was, across tile borders and after an undo wrote the canvas mid-stroke.
TEST(Undo, OverlappingTranslucentStampsReadTheCommittedPixel) {
    PaintFixture f(130, 70, 0xFFFFFFFF);
    u32 state = AIR_BRUSH_SEED;
    StampContext s = {&f.canvas, 9, 4, 0x80000000, 0, 0, false, false, false, 1, &state, BRUSH_SHAPE_SQUARE};
    for (i64 x = 55; x < 75; x++) brush_stamp(&s, x, 60);
    u32 once = f.at(64, 60);
    EXPECT_NE(once, 0xFFFFFFFFu);
    for (i64 x = 58; x < 72; x++) {
        EXPECT_EQ(f.at(x, 60), once) << x;
        EXPECT_EQ(f.at(x, 64), once) << x;  // the bottom edge tile row
        EXPECT_EQ(committed_pixel(&f.canvas, x, 60), 0xFFFFFFFFu);
    }
    commit_pending_changes(&f.canvas);
    brush_stamp(&s, 64, 60);  // a new stroke starts from the committed result
    EXPECT_NE(f.at(64, 60), once);
}

TEST(Undo, GroupedRecordsGoTogether) {
    PaintFixture f(8, 8, 0);
    fill_pattern(f);
    std::vector<u32> original = f.snapshot();
    push_pixel_record(&f.canvas, 0, 0, 2, 2, false);
    push_pixel_record(&f.canvas, 0, 0, 8, 8, false);
    push_pixel_record(&f.canvas, 2, 2, 3, 3, true);
    push_pixel_record(&f.canvas, 4, 4, 4, 4, true);
    EXPECT_EQ(record(f, 0).flags, 0);
    EXPECT_EQ(record(f, 1).flags, UNDO_CONTINUED_ABOVE);
    EXPECT_EQ(record(f, 2).flags, UNDO_CONTINUED_ABOVE | UNDO_CONTINUES_BELOW);
    EXPECT_EQ(record(f, 3).flags, UNDO_CONTINUES_BELOW);
    for (i64 i = 0; i < 64; i++) f.pixels()[i] = 0xFFFFFFFF;
    do_undo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.canvas.history.records.length, 1);
    EXPECT_EQ(f.snapshot(), original);
    EXPECT_EQ(push_pixel_record(&f.canvas, 7, 0, 2, 1, false), UNDO_BAD_RECT);  // past the copy
}

TEST(Undo, BudgetDropsWholeGroupsFromTheOldestEnd) {
    // Every record is 4 x 4 pixels = 64 bytes. Each case pushes records
    // (true = grouped with the one before) and lists the survivors' x.
    struct Case { u64 budget; std::vector<bool> grouped; std::vector<i64> survivors; };
    const Case cases[] = {
        {256, {false, false, false, false}, {0, 1, 2, 3}},
        {200, {false, true, false, false}, {2, 3}},    // the first group goes whole
        {200, {false, false, true, true}, {1, 2, 3}},  // a single oldest record suffices
        {100, {false, true, true}, {2}},               // a group larger than the budget goes entirely
        {130, {false, false, true, true}, {3}},        // over budget even alone: only the record being pushed stays
    };
    for (const Case &c : cases) {
        PaintFixture f(8, 8, 0xFFFFFFFF);
        f.canvas.history.budget = c.budget;
        for (size_t i = 0; i < c.grouped.size(); i++)
            push_pixel_record(&f.canvas, (i64)i, 0, 4, 4, c.grouped[i]);
        std::vector<i64> xs;
        for (i64 i = 0; i < f.canvas.history.records.length; i++) xs.push_back(record(f, i).a);
        EXPECT_EQ(xs, c.survivors) << c.budget;
        EXPECT_EQ(f.canvas.history.byte_total, (u64)xs.size() * 64);
    }
}

// The canvas resize the undo environment provides, for the tests: margins
// added (filled with 0x11111111) or removed on each side.
static i32 resize_for_test(void *user, i64 top, i64 bottom, i64 left, i64 right) {
    CanvasState *canvas = (CanvasState *)user;
    i64 w = canvas->image.width, h = canvas->image.height;
    i64 nw = w + left + right, nh = h + top + bottom;
    u64 bytes;
    if (!canvas_byte_size(nw, nh, &bytes)) return 1;
    u32 *out = (u32 *)mem_alloc(next_power_of_two(bytes));
    const u32 *in = canvas_pixels(canvas);
    for (i64 y = 0; y < nh; y++)
        for (i64 x = 0; x < nw; x++) {
            i64 sx = x - left, sy = y - top;
            out[y * nw + x] = sx >= 0 && sy >= 0 && sx < w && sy < h ? in[sy * w + sx] : 0x11111111u;
        }
    mem_free(canvas->image.pixels);
    canvas->image = Image{nw, nh, (u8 *)out, next_power_of_two(bytes), 0, {}};
    return 0;
}

// Recorded before it is applied, as the resize of the program does.
static void recorded_resize(PaintFixture &f, i64 t, i64 b, i64 l, i64 r, bool grouped) {
    ASSERT_EQ(push_resize_record(&f.canvas, t, b, l, r, grouped), UNDO_OK);
    resize_for_test(&f.canvas, t, b, l, r);
    committed_copy_sync(&f.canvas);
}

TEST(Undo, CornerResizeIsOneGroupThatRestoresTheRemovedBands) {
    PaintFixture f(10, 8, 0);
    fill_pattern(f);
    std::vector<u32> original = f.snapshot();
    UndoEnvironment environment = {resize_for_test, &f.canvas, nullptr, nullptr};
    recorded_resize(f, -2, 0, 0, 0, false);
    recorded_resize(f, 0, 0, -3, 0, true);
    ASSERT_EQ(f.canvas.history.records.length, 4);
    EXPECT_EQ(record(f, 0).d, 2);   // the top band, 10 wide
    EXPECT_EQ(record(f, 2).c, 3);   // the left band, 6 high
    EXPECT_EQ(record(f, 2).d, 6);
    EXPECT_EQ(f.canvas.committed.width, 7);
    EXPECT_EQ(f.canvas.committed.height, 6);
    for (i64 i = 0; i < 3; i++) EXPECT_TRUE(record(f, i).flags & UNDO_CONTINUED_ABOVE) << i;

    recorded_resize(f, 0, 0, 0, 4, false);  // a later, separate resize that only adds
    EXPECT_EQ(record(f, 4).flags, 0);
    do_undo(&f.canvas, &environment);
    EXPECT_EQ(f.canvas.image.width, 7);
    do_undo(&f.canvas, &environment);
    EXPECT_EQ(f.canvas.image.width, 10);
    EXPECT_EQ(f.canvas.image.height, 8);
    EXPECT_EQ(f.snapshot(), original);
    EXPECT_EQ(f.committed(), original);
    EXPECT_EQ(f.canvas.history.records.length, 0);
    drop_redo_steps(&f.canvas);
    EXPECT_EQ(f.canvas.history.byte_total, 0u);
}

TEST(Undo, UnknownKindIsReportedAndRemovedAndNotKeptForRedo) {
    PaintFixture f(8, 8, 0xFFFFFFFF);
    push_pixel_record(&f.canvas, 0, 0, 1, 1, false);
    push_pixel_record(&f.canvas, 0, 0, 2, 2, false);
    dynarray_at<UndoRecord>(&f.canvas.history.records, 1)->kind = 7;
    std::vector<u32> before = f.snapshot();
    testing::internal::CaptureStdout();
    do_undo(&f.canvas, &NO_RESIZE);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(testing::internal::RE::FullMatch(log, "\\[do_undo:\\w+\\] Unimplemented undo type\n")) << log;
    EXPECT_EQ(f.canvas.history.records.length, 1);
    EXPECT_EQ(f.canvas.history.redo.length, 0);
    EXPECT_FALSE(do_redo(&f.canvas, &NO_RESIZE));
    EXPECT_EQ(f.snapshot(), before);
}

TEST(Undo, RecordThatCannotBeAllocatedStillRefreshesTheCommittedCopy) {
    // Refused while the stamps save their tiles, or when the record is made.
    for (bool at_the_stamp : {true, false}) {
        PaintFixture f(100, 16, 0xFFFFFFFF);
        testing::internal::CaptureStdout();
        {
            AllocationLimit limit(at_the_stamp ? 1 : 0);
            if (at_the_stamp) paint(f, 64, 4, 3, 0xFF0000FF);  // two tiles: the second is refused
        }
        if (!at_the_stamp) paint(f, 64, 4, 3, 0xFF0000FF);
        {
            AllocationLimit none(0);
            EXPECT_EQ(commit_pending_changes(&f.canvas), UNDO_NO_MEMORY);
        }
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Out of memory"), std::string::npos);
        EXPECT_EQ(f.canvas.history.records.length, 0);
        EXPECT_EQ(f.canvas.history.byte_total, 0u);
        EXPECT_TRUE(change_box_is_empty(&f.canvas.pending));
        EXPECT_EQ(f.committed(), f.snapshot());
        // The next change is recorded whole again.
        paint(f, 10, 10, 3, 0xFF00FF00);
        EXPECT_EQ(commit_pending_changes(&f.canvas), UNDO_OK);
        EXPECT_EQ(f.canvas.history.records.length, 1);
    }
}

TEST(CanvasShadows, FailedGrowthLeavesEverythingAsItWas) {
    PaintFixture f(8, 8, 0xFFFFFFFF);
    f.canvas.mask[5] = 1;
    CanvasState before = f.canvas;
    for (int allowed : {0, 1}) {  // the copy or the mask refused
        AllocationLimit limit(allowed);
        EXPECT_EQ(canvas_reserve_shadows(&f.canvas, 100, 100), CANVAS_NO_MEMORY);
        EXPECT_EQ(canvas_create_blank(&f.canvas, 100, 100, 0), CANVAS_NO_MEMORY);
    }
    EXPECT_EQ(0, memcmp(&before, &f.canvas, sizeof before));
    EXPECT_EQ(f.canvas.mask[5], 1);
    EXPECT_EQ(canvas_reserve_shadows(&f.canvas, 0, 4), CANVAS_BAD_SIZE);
    EXPECT_EQ(canvas_reserve_shadows(&f.canvas, (i64)1 << 40, (i64)1 << 40), CANVAS_BAD_SIZE);
}

TEST(CanvasShadows, ReplacingTheCanvasResetsHistoryModifiedAndMask) {
    PaintFixture f(8, 8, 0xFFFFFFFF);
    canvas_set_modified(&f.canvas, true);
    paint(f, 2, 2, 3, 0xFF000000);
    commit_pending_changes(&f.canvas);
    f.canvas.mask[3] = 1;
    ASSERT_EQ(canvas_resize_mask(&f.canvas), CANVAS_OK);
    EXPECT_EQ(f.canvas.mask[3], 1);  // no reallocation: contents kept

    ASSERT_EQ(canvas_create_blank(&f.canvas, 20, 10, 0x80FFFFFF), CANVAS_OK);
    EXPECT_TRUE(f.canvas.flags & CANVAS_TRANSPARENT);
    bool was_modified = false;
    ASSERT_EQ(canvas_replaced(&f.canvas, &was_modified), CANVAS_OK);
    EXPECT_TRUE(was_modified);
    EXPECT_EQ(f.canvas.modified, 0);
    EXPECT_EQ(f.canvas.history.records.length, 0);
    EXPECT_EQ(f.canvas.committed.width, 20);
    EXPECT_GE(f.canvas.mask_capacity, 200u);
    for (int i = 0; i < 200; i++) ASSERT_EQ(f.canvas.mask[i], 0);  // reallocated: zeroed
    EXPECT_EQ(f.committed(), f.snapshot());
    ASSERT_EQ(canvas_create_blank(&f.canvas, 3, 3, 0xFF000000), CANVAS_OK);
    EXPECT_FALSE(f.canvas.flags & CANVAS_TRANSPARENT);
}

// ---------------------------------------------------------------- redo

TEST(Redo, UndoAndRedoWalkTheSameHistoryToTheExactPixels) {
    PaintFixture f(32, 32, 0);
    fill_pattern(f);
    std::vector<u32> states[3] = {f.snapshot()};
    paint(f, 5, 5, 7, 0xFFFF0000);
    commit_pending_changes(&f.canvas);
    states[1] = f.snapshot();
    paint(f, 9, 9, 9, 0x8000FF00);
    commit_pending_changes(&f.canvas);
    states[2] = f.snapshot();
    u64 bytes = f.canvas.history.byte_total;
    EXPECT_FALSE(do_redo(&f.canvas, &NO_RESIZE));  // nothing undone yet

    for (int i = 1; i >= 0; i--) {
        EXPECT_TRUE(do_undo(&f.canvas, &NO_RESIZE));
        EXPECT_EQ(f.snapshot(), states[i]);
    }
    EXPECT_TRUE(redo_available(&f.canvas));
    EXPECT_FALSE(undo_available(&f.canvas));
    for (int i = 1; i <= 2; i++) {
        EXPECT_TRUE(do_redo(&f.canvas, &NO_RESIZE));
        EXPECT_EQ(f.snapshot(), states[i]);
        EXPECT_EQ(f.committed(), states[i]);
    }
    EXPECT_FALSE(do_redo(&f.canvas, &NO_RESIZE));
    EXPECT_EQ(f.canvas.history.byte_total, bytes);
    // Back and forth once more: the records swapped their pixels twice.
    do_undo(&f.canvas, &NO_RESIZE);
    do_redo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.snapshot(), states[2]);
}

TEST(Redo, ANewStepAfterUndoDropsTheUndoneBranch) {
    PaintFixture f(16, 16, 0xFFFFFFFF);
    paint(f, 3, 3, 3, 0xFF000000);
    commit_pending_changes(&f.canvas);
    paint(f, 9, 9, 3, 0xFF000000);
    commit_pending_changes(&f.canvas);
    do_undo(&f.canvas, &NO_RESIZE);
    do_undo(&f.canvas, &NO_RESIZE);
    ASSERT_EQ(f.canvas.history.redo.length, 2);
    paint(f, 12, 2, 2, 0xFF00FF00);
    commit_pending_changes(&f.canvas);
    std::vector<u32> after_new = f.snapshot();
    EXPECT_EQ(f.canvas.history.redo.length, 0);
    ASSERT_EQ(f.canvas.history.records.length, 1);
    EXPECT_EQ(f.canvas.history.byte_total, (u64)record(f, 0).b);  // the dropped records' bytes went with them
    EXPECT_FALSE(do_redo(&f.canvas, &NO_RESIZE));
    EXPECT_EQ(f.snapshot(), after_new);
}

TEST(Redo, GroupsStayGroupsBothWays) {
    PaintFixture f(8, 8, 0xFFFFFFFF);
    std::vector<u32> before = f.snapshot();
    // Three records pushed as one group, as a corner resize or a lift and a turn are.
    for (int i = 0; i < 3; i++) {
        push_pixel_record(&f.canvas, i, 0, 1, 1, i > 0);
        f.at(i, 0) = 0xFF000000u + (u32)i;
        committed_copy_sync(&f.canvas);
    }
    std::vector<u32> after = f.snapshot();
    EXPECT_TRUE(do_undo(&f.canvas, &NO_RESIZE));
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(f.canvas.history.records.length, 0);
    EXPECT_TRUE(do_redo(&f.canvas, &NO_RESIZE));
    EXPECT_EQ(f.snapshot(), after);
    EXPECT_EQ(f.canvas.history.redo.length, 0);
    EXPECT_EQ(f.canvas.history.records.length, 3);
}

TEST(Redo, TheBudgetCountsUndoneStepsAndTrimsWholeGroupsFromTheOldestEnd) {
    PaintFixture f(16, 16, 0xFFFFFFFF);
    f.canvas.history.budget = 3 * 16 * 4;  // three rows of the canvas
    for (int i = 0; i < 3; i++) {
        paint(f, 8, i, 1, 0xFF000000);
        push_pixel_record(&f.canvas, 0, i, 16, 1, false);
        committed_copy_sync(&f.canvas);
    }
    do_undo(&f.canvas, &NO_RESIZE);
    EXPECT_EQ(f.canvas.history.byte_total, (u64)3 * 16 * 4);  // the undone row still counts
    // A new step of two rows drops the undone row first, then the oldest row.
    push_pixel_record(&f.canvas, 0, 4, 16, 2, false);
    EXPECT_EQ(f.canvas.history.redo.length, 0);
    ASSERT_EQ(f.canvas.history.records.length, 2);
    EXPECT_EQ(record(f, 0).b, 1);
    EXPECT_EQ(f.canvas.history.byte_total, (u64)3 * 16 * 4);
}

TEST(Redo, AResizeReplaysForwardsWithTheBandItAdded) {
    PaintFixture f(10, 8, 0);
    fill_pattern(f);
    UndoEnvironment environment = {resize_for_test, &f.canvas, nullptr, nullptr};
    recorded_resize(f, -2, 0, 0, 0, false);
    recorded_resize(f, 0, 0, 0, 3, true);  // adds 0x11111111 on the right
    std::vector<u32> after = f.snapshot();
    do_undo(&f.canvas, &environment);
    EXPECT_EQ(f.canvas.image.width, 10);
    EXPECT_EQ(f.canvas.image.height, 8);
    EXPECT_TRUE(do_redo(&f.canvas, &environment));
    EXPECT_EQ(f.canvas.image.width, 13);
    EXPECT_EQ(f.canvas.image.height, 6);
    EXPECT_EQ(f.snapshot(), after);
}

TEST(CanvasShadows, ADecodedImageGivesTheCanvasItsTransparencyFromItsFlags) {
    // The flags of a decoded image come from a scan of every pixel, so the
    // canvas takes them as they are; other images are scanned again.
    struct Case {
        u32 pixel;
        u8 flags;
        bool scanned, transparent;
    } cases[] = {
        {0xFF102030, 0, true, false},
        {0x00102030, IMAGE_HAS_TRANSPARENCY, true, true},
        {0x80102030, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA, true, true},
        {0x80102030, 0, false, true},
    };
    for (const Case &c : cases) {
        PaintFixture f(4, 4, 0x80FFFFFF);
        u32 *pixels = (u32 *)mem_alloc(64);
        for (int i = 0; i < 16; i++) pixels[i] = i == 9 ? c.pixel : 0xFF000000;
        Image image = {4, 4, (u8 *)pixels, 64, c.flags, {}};
        ASSERT_EQ(c.scanned ? canvas_adopt_scanned_image(&f.canvas, &image) : canvas_adopt_image(&f.canvas, &image),
                  CANVAS_OK);
        EXPECT_EQ((f.canvas.flags & CANVAS_TRANSPARENT) != 0, c.transparent) << std::hex << c.pixel;
    }
}
