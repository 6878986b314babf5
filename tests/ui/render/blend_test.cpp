// The compositing rule, and the row kernels that must give its exact bits.
#include "render_fixture.h"

namespace {

// The integer path serves opaque destinations: red is (255 * 128 + 255) >> 8 = 128. With both
// sides at alpha 128 the result alpha is about 191.75, stored as 192, and the colours are divided
// by it, so blue is 85 and not 64.
TEST(BlendPixel, Cases) {
    struct Case { u32 destination, source, expected; const char *why; };
    const Case cases[] = {
        {0x00123456, 0x00ABCDEF, 0x00ABCDEF, "clear over clear takes the colour bits"},
        {0x00123456, 0x40ABCDEF, 0x40ABCDEF, "anything over clear is the source"},
        {0xFF123456, 0x00ABCDEF, 0xFF123456, "clear over opaque changes nothing"},
        {0x80123456, 0x00ABCDEF, 0x80123456, "clear over translucent changes nothing"},
        {0x80123456, 0xFFABCDEF, 0xFFABCDEF, "opaque replaces"},
        {0xFF0000FF, 0x80FF0000, 0xFF80007F, "integer path: red 128, blue 127"},
        {0xFFFFFFFF, 0x01000000, 0xFFFEFEFE, "integer path rounds by (x + 255) >> 8"},
        {0x800000FF, 0x80FF0000, 0xC0AA0055, "float path: alpha 192, red 170, blue 85"},
        {0x01FFFFFF, 0xFE000000, 0xFE000000, "float path, source dominates"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(blend_pixel(c.destination, c.source), c.expected) << c.why;
}

// The rule as written, over an opaque destination.
u32 reference_opaque(u32 d, u32 s) {
    u32 sa = s >> 24, out = 0xFF000000u;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Adding 255 before the shift keeps full and zero alpha exact: channel 200 at alpha 255
        // gives 51255 >> 8 = 200, where 51000 >> 8 would give 199. The largest sum, 65280, still
        // yields 255, so no channel spills into the next.
        out |= ((sc * sa + dc * (255 - sa) + 255) >> 8) << shift;
    }
    return out;
}

// Channel values differ per channel so that a mixed-up channel shows.
u32 destination_for(u32 v) { return 0xFF000000u | (255 - v) << 16 | (v ^ 0xAA) << 8 | v; }
// Each channel is a one-to-one mapping of v, so running v from 0 to 255 takes every channel
// through all its values. Both arguments must stay within 0 to 255 or they spill into neighbouring
// bits.
u32 colour_for(u32 alpha, u32 v) { return alpha << 24 | (v ^ 0x55) << 16 | (255 - v) << 8 | v; }

// Every source alpha, source channel and destination channel, through both
// kernels; rows of 256 go through the vector blocks.
TEST(BlendSpan, OverOpaqueIsExactForEveryInput) {
    std::vector<u32> row(256), source(256);
    for (u32 sa = 0; sa < 256; sa++) {
        for (u32 sc = 0; sc < 256; sc++) {
            u32 colour = colour_for(sa, sc);
            for (u32 dc = 0; dc < 256; dc++) row[dc] = destination_for(dc);
            blend_span(row.data(), 256, colour);
            for (u32 dc = 0; dc < 256; dc++) {
                u32 d = destination_for(dc);
                // An assertion that stops at the first mismatch keeps a broken kernel from
                // reporting up to 256 * 256 * 256 failures.
                ASSERT_EQ(row[dc], blend_pixel(d, colour)) << sa << " " << sc << " " << dc;
                ASSERT_EQ(row[dc], reference_opaque(d, colour)) << sa << " " << sc << " " << dc;
            }
            for (u32 dc = 0; dc < 256; dc++) {
                row[dc] = destination_for(dc);
                // The alpha changes from pixel to pixel, so one block holds different alphas, and
                // over the outer loop each alpha still meets each destination value.
                source[dc] = colour_for((sa + dc) & 0xFF, sc);
            }
            blend_span_pixels(row.data(), source.data(), 256);
            for (u32 dc = 0; dc < 256; dc++)
                ASSERT_EQ(row[dc], blend_pixel(destination_for(dc), source[dc]))
                    << sa << " " << sc << " " << dc;
        }
    }
}

// A block with one translucent or clear pixel goes pixel by pixel; the
// blocks around it stay on the fast path. Lengths straddle the block sizes.
TEST(BlendSpan, MixedDestinationsMatchThePixelRule) {
    const u32 odd_ones[] = {0x00336699, 0x80336699, 0xFE336699};
    const u32 colours[] = {0x80FF0000, 0x00ABCDEF, 0xFF102030, 0x01FFFFFF};
    for (u32 odd : odd_ones) {
        for (u32 colour : colours) {
            for (i64 count : {1, 15, 16, 17, 127, 128, 129, 200, 300}) {
                std::vector<u32> row(static_cast<size_t>(count)), expected(static_cast<size_t>(count));
                for (i64 i = 0; i < count; i++) row[size_t(i)] = destination_for(u32(i * 7) & 0xFF);
                row[size_t(count / 2)] = odd;
                // The second row is copied after the odd pixel is set and before the first kernel
                // overwrites its row, so both kernels start from the same input and share one
                // expected result.
                std::vector<u32> source(static_cast<size_t>(count), colour), row2 = row;
                for (i64 i = 0; i < count; i++) expected[size_t(i)] = blend_pixel(row[size_t(i)], colour);
                blend_span(row.data(), count, colour);
                blend_span_pixels(row2.data(), source.data(), count);
                EXPECT_EQ(row, expected) << std::hex << odd << " " << colour << std::dec << " " << count;
                EXPECT_EQ(row2, expected) << std::hex << odd << " " << colour << std::dec << " " << count;
            }
        }
    }
}

TEST(BlendPixel, SurfacePixelAtItsRowAndColumn) {
    // Width and height differ, so swapped coordinates would miss the marked pixel: column 2 of row
    // 1 is the last one in the map.
    TestSurface s(3, 2, 0xFF0000FF);
    blend_pixel(s.get(), 2, 1, 0x80FF0000);
    EXPECT_EQ(s.map({{0xFF0000FF, '.'}, {0xFF80007F, 'x'}}), "...|..x");
}

}  // namespace
