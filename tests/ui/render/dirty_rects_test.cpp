/*
 * Checks the two passes over a list of dirty rects: clip_dirty_rects cuts each one to the client
 * area, and merge_dirty_rects joins overlapping ones in place, which shortens the list and may
 * reorder it. Each test builds its arrays with list_of, runs one of the passes, reads the result
 * through at and then frees the array. The outcome of a merge depends on the order of the list,
 * which the last test traces.
 */
#include <gtest/gtest.h>

#include "ui/dirty_rects.h"

// The caller owns the returned array and must release it with dynarray_free.
static DynArray list_of(std::initializer_list<Rect> rects) {
    DynArray list;
    dynarray_create(&list, sizeof(Rect), 4);
    for (const Rect &r : rects) dynarray_push(&list, sizeof r, &r);
    return list;
}

static Rect at(const DynArray &list, i64 i) { return *dynarray_at<Rect>(&list, i); }

TEST(DirtyRects, ClipToClientArea) {
    struct Case {
        Rect in, out;
    };
    static const Case cases[] = {
        {{-5, -5, 20, 20}, {0, 0, 15, 15}},
        {{90, 40, 50, 50}, {90, 40, 10, 10}},
        {{200, 10, 10, 10}, {200, 10, 0, 0}},  // wholly outside: empty
        {{10, -30, 10, 10}, {10, 0, 0, 0}},
        {{0, 0, 100, 50}, {0, 0, 100, 50}},
    };
    for (const Case &c : cases) {
        DynArray list = list_of({c.in});
        clip_dirty_rects(&list, 100, 50);
        Rect r = at(list, 0);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.w, c.out.w);
        EXPECT_EQ(r.h, c.out.h);
        dynarray_free(&list);
    }
}

TEST(DirtyRects, MergeRules) {
    struct Case {
        const char *name;
        Rect a, b;
        i64 merged_count;
    };
    // Overlap alone is not enough to join: the squares' bounding box has area 225 against 200 for
    // the two, while the strips would grow from 4000 to 1000000.
    static const Case cases[] = {
        {"small overlapping squares join", {0, 0, 10, 10}, {5, 5, 10, 10}, 1},
        {"touching edges never join", {0, 0, 10, 10}, {10, 0, 10, 10}, 2},
        {"thin crossing strips stay apart", {0, 100, 1000, 2}, {500, 0, 2, 1000}, 2},
        {"disjoint stay apart", {0, 0, 10, 10}, {50, 50, 10, 10}, 2},
    };
    for (const Case &c : cases) {
        DynArray list = list_of({c.a, c.b});
        merge_dirty_rects(&list);
        EXPECT_EQ(list.length, c.merged_count) << c.name;
        dynarray_free(&list);
    }
    DynArray list = list_of({{0, 0, 10, 10}, {5, 5, 10, 10}});
    merge_dirty_rects(&list);
    Rect u = at(list, 0);
    EXPECT_EQ(u.x, 0);
    EXPECT_EQ(u.y, 0);
    EXPECT_EQ(u.w, 15);
    EXPECT_EQ(u.h, 15);
    dynarray_free(&list);
}

TEST(DirtyRects, MergedBaseIsNotReconsideredAndLastFillsTheGap) {
    // Rect 0 absorbs rect 1; the scan then starts again from base 1, so the
    // grown rect 0 is not merged with rect 2 even though they now overlap.
    DynArray list = list_of({{0, 0, 10, 10}, {8, 0, 10, 10}, {100, 0, 10, 10}, {16, 0, 10, 10}});
    merge_dirty_rects(&list);
    // An ASSERT, since the reads of slots 1 and 2 below need three entries.
    ASSERT_EQ(list.length, 3);
    EXPECT_EQ(at(list, 0).w, 18);
    EXPECT_EQ(at(list, 1).x, 16);   // the last rect moved into the freed slot
    EXPECT_EQ(at(list, 2).x, 100);
    dynarray_free(&list);
}
