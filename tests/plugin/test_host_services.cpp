// The six services the host writes into every descriptor.
#include <gtest/gtest.h>
#include <cstring>
#include "counting_allocator.h"
#include "plugin_fixture.h"

// Exercises the allocation, image and option services that the host hands to plug-ins, both by
// calling them directly and by adding descriptors to the plug-in list. An image goes through
// host_create_image, then host_set_pixels, then host_free_image, with a CountingAllocator present
// where the number, size or failure of allocations matters. The list tests call
// plugins_create_list before each plugins_add, so the new descriptor lands at index 1. Option
// values outlive a single test, so the test that changes them sets them again before it ends.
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
    // Freeing has to clear the whole record, not just the pixel pointer: the byte comparison below
    // would catch a leftover width, capacity or flag.
    host_free_image(&image);
    const Image zero = {};
    EXPECT_EQ(memcmp(&image, &zero, sizeof image), 0);
    EXPECT_EQ(counter.live, 0);
}

TEST(HostServices, CreateImageRefusesSizesOutsideTheLimitsWithoutAllocating) {
    // The last row aims at overflow. INT64_MAX times itself wraps to 1 in 64 bits and INT64_MIN
    // times 2 wraps to 0, so a limit applied to the product alone would let both through; the
    // sides have to be checked before they are multiplied.
    const PluginImageSize refused[] = {
        {0, 1}, {1, 0}, {-1, 4}, {4, -1}, {65536, 1}, {1, 65536},
        {16385, 16384},                // one row past 2^28 pixels
        {INT64_MAX, INT64_MAX}, {INT64_MIN, 2},
    };
    CountingAllocator counter;
    for (const PluginImageSize &size : refused) {
        Image image;
        // The 0xab filling makes any write to the record visible, even one that stores zeros. A
        // refused size must leave the caller's record as it was.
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
    // 16 x 16 is well within the limits, so the nonzero result below comes from the allocation and
    // not from the size check.
    PluginImageSize size = {16, 16};
    EXPECT_NE(host_create_image(&image, &size), 0);
    EXPECT_EQ(image.pixels, nullptr);
}

// Four pixels, opaque unless a case sets one alpha; the expected flags.
struct AlphaCase {
    const char *name;
    // Index of the pixel whose alpha is replaced, or -1 to leave all four opaque.
    int pixel;
    u8 alpha;
    u8 flags;
};

TEST(HostServices, SetPixelsFlagsFollowTheAlphaBytes) {
    // Alpha 0 sets the transparency flag alone, while 1 and 128 also set the partial flag, because
    // they lie strictly between invisible and opaque.
    const AlphaCase cases[] = {
        {"all opaque", -1, 255, 0},
        {"one alpha 0", 2, 0, IMAGE_HAS_TRANSPARENCY},
        {"one alpha 128", 3, 128, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA},
        {"alpha 1 first", 0, 1, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA},
    };
    for (const AlphaCase &c : cases) {
        u8 pixels[16];
        memset(pixels, 255, sizeof pixels);
        // Alpha is the last of a pixel's four bytes, so pixel 2 has it at 2 * 4 + 3 = 11 and pixel
        // 3 at 15, the last byte of the array.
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
    // The half-transparent pixel from before is made opaque first, which leaves pixel 0 as the
    // single one below 255. Its alpha is 0, so the partial flag must disappear: flags are worked
    // out afresh on each call, not added to the old ones.
    own[w * h - 1] = 0xff102030u;
    own[0] = 0x00102030u;
    EXPECT_EQ(host_set_pixels(&image, (u64)(w * h * 4), image.pixels), 0);
    EXPECT_EQ(image.flags, IMAGE_HAS_TRANSPARENCY);
    // The colour under an alpha of 0 survives; the scan reads the buffer but does not tidy
    // invisible pixels.
    EXPECT_EQ(own[0], 0x00102030u);
    free_image(&image);
}

TEST(HostServices, SetPixelsRefusesMoreBytesThanTheBufferHolds) {
    Image image = {};
    PluginImageSize size = {3, 3};
    ASSERT_EQ(host_create_image(&image, &size), 0);
    // A 3 x 3 image needs 36 bytes but gets 64, so 65 is the first length that does not fit. The
    // 7s differ from the zeros in the source, which would show a copy made before the check.
    memset(image.pixels, 7, 64);
    std::vector<u8> source(65, 0);
    EXPECT_EQ(host_set_pixels(&image, 65, source.data()), 1);
    EXPECT_EQ(image.pixels[0], 7);
    // The zero alphas in the source would have set the transparency flag, so 0 here means the
    // refusal came before the scan.
    EXPECT_EQ(image.flags, 0);
    // A record whose size claims more pixels than its buffer holds is refused too.
    image.width = 6;
    // 6 x 3 pixels need 72 bytes and the buffer holds 64. The call is refused although the 4 bytes
    // passed would fit, since the check also covers the size in the record.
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
    // Entry 0 is an all-zero descriptor, so a plug-in index of 0 can stand for none found and the
    // first real plug-in gets index 1.
    ASSERT_EQ(plugin_list()->length, 2);
    const PluginDescriptor none = {};
    EXPECT_EQ(memcmp(plugin_at(0), &none, sizeof none), 0);
    // The list entry equals the descriptor with the services already in it, so a decoder looking
    // in its own descriptor and the host looking in the list see the same functions.
    EXPECT_EQ(memcmp(plugin_at(1), &descriptor, sizeof descriptor), 0);
    EXPECT_EQ(plugin_at(2), nullptr);
}

// A record of version 1 or 2 ends where get_option would begin: whatever the
// plug-in keeps there is neither overwritten nor read into the list.
static i32 canary_function(u64, const char *, i64 *) { return 7; }

TEST(HostServices, TheOptionServiceGoesOnlyIntoDescriptorsOfVersionThreeOrLater) {
    for (u64 version : {1u, 2u, 3u, 4u}) {
        ASSERT_TRUE(plugins_create_list());
        PluginDescriptor descriptor = {};
        descriptor.version = version;
        descriptor.get_option = canary_function;
        ASSERT_TRUE(plugins_add(&descriptor));
        bool has_options = version >= 3;
        EXPECT_EQ(descriptor.get_option, has_options ? host_get_option : canary_function) << version;
        // For versions 1 and 2 the list entry holds null although the descriptor still holds the
        // canary: the field is neither copied nor filled in.
        EXPECT_EQ(plugin_at(1)->get_option, has_options ? host_get_option : nullptr) << version;
        EXPECT_EQ(plugin_at(1)->set_pixels, host_set_pixels);
    }
}

TEST(HostServices, OptionsKeepTheirRangeAndAnswerOnlyTheirOwnNames) {
    i64 value = -1;
    // Names travel as a length and a pointer; 12 is the number of characters in jpeg_quality.
    EXPECT_EQ(host_get_option(12, "jpeg_quality", &value), PLUGIN_OPTION_FOUND);
    EXPECT_EQ(value, HOST_JPEG_QUALITY_DEFAULT);
    struct Case {
        const char *name;
        i64 value;
        bool taken;
    };
    const Case cases[] = {{"jpeg_quality", 40, true}, {"jpeg_quality", 0, false}, {"jpeg_quality", 101, false},
                          {"gif_dither", 0, true},    {"gif_dither", 2, false},   {"jpeg_qualit", 50, false},
                          {"JPEG_QUALITY", 50, false}};
    for (const Case &c : cases) EXPECT_EQ(host_set_option(span_from_cstr(c.name), c.value), c.taken) << c.name;
    // The refused values 0 and 101 were tried after 40, so reading 40 back shows that a refusal
    // leaves the stored value alone.
    EXPECT_EQ(host_option(SPAN_LITERAL("jpeg_quality")), 40);
    EXPECT_EQ(host_option(SPAN_LITERAL("gif_dither")), 0);
    // A prefix of a name, or a name run on past its end, is not the name.
    value = -1;
    EXPECT_EQ(host_get_option(4, "jpeg_quality", &value), PLUGIN_OPTION_UNKNOWN);
    EXPECT_EQ(host_get_option(3, "gif", &value), PLUGIN_OPTION_UNKNOWN);
    // A null name is answered as unknown even though the length claims 12 bytes.
    EXPECT_EQ(host_get_option(12, nullptr, &value), PLUGIN_OPTION_UNKNOWN);
    EXPECT_EQ(value, -1);
    // Later tests in the same process would otherwise run with quality 40 and dithering off.
    host_set_option(SPAN_LITERAL("jpeg_quality"), HOST_JPEG_QUALITY_DEFAULT);
    host_set_option(SPAN_LITERAL("gif_dither"), 1);
}
