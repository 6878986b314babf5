// The back buffer keeps the old picture anchored top-left across resizes.
#include <gtest/gtest.h>

#include "platform/back_buffer.h"

namespace {

u32 pixel_value(i64 x, i64 y) { return 0xff000000u | (u32)(y << 8) | (u32)x; }

void fill_pattern(BackBuffer *b) {
    for (i64 y = 0; y < b->height; y++)
        for (i64 x = 0; x < b->width; x++) b->pixels[y * b->width + x] = pixel_value(x, y);
}

// Every pixel the old and the new size share still holds its old value.
void expect_anchored(const BackBuffer &b, i64 old_width, i64 old_height) {
    for (i64 y = 0; y < std::min(old_height, b.height); y++)
        for (i64 x = 0; x < std::min(old_width, b.width); x++)
            ASSERT_EQ(b.pixels[y * b.width + x], pixel_value(x, y)) << x << "," << y;
}

TEST(BackBuffer, CapacityIsThePowerOfTwoAboveTheBytes) {
    struct Case { i64 w, h, capacity; };
    const Case cases[] = {
        {1, 1, 4},          {3, 3, 64},     {16, 16, 1024},    {1280, 720, 4194304},
        {65535, 1, 262144}, {0, 10, 0},     {10, -1, 0},       {65536, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(back_buffer_capacity_for(c.w, c.h), c.capacity) << c.w << "x" << c.h;
}

TEST(BackBuffer, ResizeKeepsRowsAnchoredTopLeft) {
    struct Case { i64 w0, h0, w1, h1; };
    const Case cases[] = {
        {7, 5, 12, 5},    // wider: rows move back to front
        {12, 5, 7, 5},    // narrower: rows move front to back
        {7, 5, 7, 9},     // taller only
        {9, 9, 3, 2},     // smaller both ways
        {3, 40, 100, 60}, // grows beyond the capacity: storage moves, content kept
        {100, 3, 2, 50},  // narrower and much taller
    };
    for (const Case &c : cases) {
        BackBuffer b;
        ASSERT_TRUE(back_buffer_allocate(&b, c.w0, c.h0));
        fill_pattern(&b);
        ASSERT_TRUE(back_buffer_resize(&b, c.w1, c.h1));
        EXPECT_EQ(b.width, c.w1);
        EXPECT_EQ(b.height, c.h1);
        EXPECT_GE(b.capacity, c.w1 * c.h1 * 4);
        expect_anchored(b, c.w0, c.h0);
        back_buffer_free(&b);
        EXPECT_EQ(b.pixels, nullptr);
    }
}

TEST(BackBuffer, ShrinkingKeepsTheBlock) {
    BackBuffer b;
    ASSERT_TRUE(back_buffer_allocate(&b, 64, 64));
    u32 *before = b.pixels;
    ASSERT_TRUE(back_buffer_resize(&b, 8, 8));
    EXPECT_EQ(b.pixels, before);
    EXPECT_EQ(b.capacity, 64 * 64 * 4);
    back_buffer_free(&b);
}

TEST(BackBuffer, RefusedSizeLeavesTheBufferAsItWas) {
    BackBuffer b;
    ASSERT_TRUE(back_buffer_allocate(&b, 4, 4));
    fill_pattern(&b);
    const i64 refused[][2] = {{0, 4}, {4, 0}, {-3, 4}, {70000, 70000}, {INT64_MAX, 2}};
    for (const auto &size : refused) {
        EXPECT_FALSE(back_buffer_resize(&b, size[0], size[1]));
        EXPECT_EQ(b.width, 4);
        EXPECT_EQ(b.height, 4);
        expect_anchored(b, 4, 4);
    }
    back_buffer_free(&b);

    BackBuffer empty;
    EXPECT_FALSE(back_buffer_allocate(&empty, 0, 0));
    EXPECT_EQ(empty.pixels, nullptr);
}

}  // namespace
