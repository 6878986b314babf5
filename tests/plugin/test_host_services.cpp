// The six services the host writes into every descriptor.
#include <gtest/gtest.h>
#include <cstring>
#include "counting_allocator.h"
#include "plugin_fixture.h"

TEST(HostServices, CreateImageRoundsTheBufferUpToAPowerOfTwo) {
    CountingAllocator counter;
    Image image = {};
    PluginImageSize size = {3, 3};
    ASSERT_EQ(host_create_image(&image, &size), 0);
    EXPECT_EQ(counter.last_size, 64u);  // 36 bytes rounded up
    EXPECT_EQ(image.capacity, 64u);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.flags, 0);
    u8 pixels[36];
    memset(pixels, 255, sizeof pixels);
    EXPECT_EQ(host_set_pixels(&image, 36, pixels), 0);
    host_free_image(&image);
    const Image zero = {};
    EXPECT_EQ(memcmp(&image, &zero, sizeof image), 0);
    EXPECT_EQ(counter.live, 0);
}

TEST(HostServices, CreateImageRefusesSizesOutsideTheLimitsWithoutAllocating) {
    const PluginImageSize refused[] = {
        {0, 1}, {1, 0}, {-1, 4}, {4, -1}, {65536, 1}, {1, 65536},
        {16385, 16384},                // one row past 2^28 pixels
        {INT64_MAX, INT64_MAX}, {INT64_MIN, 2},
    };
    CountingAllocator counter;
    for (const PluginImageSize &size : refused) {
        Image image;
        memset(&image, 0xab, sizeof image);
        Image before = image;
        EXPECT_NE(host_create_image(&image, &size), 0) << size.width << " x " << size.height;
        EXPECT_EQ(memcmp(&image, &before, sizeof image), 0);
    }
    EXPECT_EQ(counter.allocations, 0);
}

TEST(HostServices, CreateImageFailsWhenTheAllocatorDoes) {
    CountingAllocator counter;
    counter.fail_after = 0;
    Image image = {};
    PluginImageSize size = {16, 16};
    EXPECT_NE(host_create_image(&image, &size), 0);
    EXPECT_EQ(image.pixels, nullptr);
}

// Four pixels, opaque unless a case sets one alpha; the expected flags.
struct AlphaCase {
    const char *name;
    int pixel;
    u8 alpha;
    u8 flags;
};

TEST(HostServices, SetPixelsFlagsFollowTheAlphaBytes) {
    const AlphaCase cases[] = {
        {"all opaque", -1, 255, 0},
        {"one alpha 0", 2, 0, IMAGE_HAS_TRANSPARENCY},
        {"one alpha 128", 3, 128, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA},
        {"alpha 1 first", 0, 1, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA},
    };
    for (const AlphaCase &c : cases) {
        u8 pixels[16];
        memset(pixels, 255, sizeof pixels);
        if (c.pixel >= 0) pixels[c.pixel * 4 + 3] = c.alpha;
        Image image = {};
        PluginImageSize size = {2, 2};
        ASSERT_EQ(host_create_image(&image, &size), 0);
        EXPECT_EQ(host_set_pixels(&image, sizeof pixels, pixels), 0) << c.name;
        EXPECT_EQ(image.flags, c.flags) << c.name;
        host_free_image(&image);
    }
}

TEST(HostServices, SetPixelsFindsAlphaInAnyBlockOfALargeImage) {
    // The scan runs in blocks; the one transparent pixel sits in the last one.
    const i64 w = 300, h = 299;
    std::vector<u32> pixels((size_t)(w * h), 0xff102030u);
    pixels.back() = 0x80102030u;
    Image image = make_image(w, h, pixels);
    EXPECT_EQ(image.flags, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA);
    EXPECT_EQ(memcmp(image.pixels, pixels.data(), pixels.size() * 4), 0);
    // A decoder that wrote straight into the buffer hands the buffer itself;
    // that scan runs from the end, so here the pixel sits in the first block.
    u32 *own = (u32 *)image.pixels;
    own[w * h - 1] = 0xff102030u;
    own[0] = 0x00102030u;
    EXPECT_EQ(host_set_pixels(&image, (u64)(w * h * 4), image.pixels), 0);
    EXPECT_EQ(image.flags, IMAGE_HAS_TRANSPARENCY);
    EXPECT_EQ(own[0], 0x00102030u);
    free_image(&image);
}

TEST(HostServices, SetPixelsRefusesMoreBytesThanTheBufferHolds) {
    Image image = {};
    PluginImageSize size = {3, 3};
    ASSERT_EQ(host_create_image(&image, &size), 0);
    memset(image.pixels, 7, 64);
    std::vector<u8> source(65, 0);
    EXPECT_EQ(host_set_pixels(&image, 65, source.data()), 1);
    EXPECT_EQ(image.pixels[0], 7);
    EXPECT_EQ(image.flags, 0);
    // A record whose size claims more pixels than its buffer holds is refused too.
    image.width = 6;
    EXPECT_EQ(host_set_pixels(&image, 4, source.data()), 1);
    image.width = 3;
    host_free_image(&image);
}

TEST(HostServices, AddingAPluginWritesTheServicesIntoItsOwnDescriptor) {
    ASSERT_TRUE(plugins_create_list());
    PluginDescriptor descriptor = {};
    descriptor.version = 1;
    ASSERT_TRUE(plugins_add(&descriptor));
    EXPECT_EQ(descriptor.allocate, host_allocate);
    EXPECT_EQ(descriptor.reallocate, host_reallocate);
    EXPECT_EQ(descriptor.free, host_free);
    EXPECT_EQ(descriptor.create_image, host_create_image);
    EXPECT_EQ(descriptor.free_image, host_free_image);
    EXPECT_EQ(descriptor.set_pixels, host_set_pixels);
    ASSERT_EQ(plugin_list()->length, 2);
    const PluginDescriptor none = {};
    EXPECT_EQ(memcmp(plugin_at(0), &none, sizeof none), 0);
    EXPECT_EQ(memcmp(plugin_at(1), &descriptor, sizeof descriptor), 0);
    EXPECT_EQ(plugin_at(2), nullptr);
}
