// Which codec the host picks for an extension.
#include <gtest/gtest.h>
#include <cstring>
#include "plugin_fixture.h"

// These fill the function slots of codecs that are looked up but not run; a result other than 0
// would count as failure.
static i32 unused_decode(const PluginFileSpan *, PluginImage *) { return 1; }
static i32 unused_encode(const PluginImage *, PluginFileSpan *) { return 1; }

// One descriptor per fake plug-in; the tables must outlive the list.
struct FakePlugin {
    // The descriptor points into the arrays of its own object, so a FakePlugin must not be copied
    // or moved once make_fake has filled it.
    PluginDecoder decoders[2];
    PluginEncoder encoders[1];
    PluginDescriptor descriptor;
};

// The extension's pointer is stored as it is, so the string must live as long as the plug-in; the
// tests pass literals.
static void make_fake(FakePlugin *p, const char *extension, i32 priority) {
    *p = FakePlugin{};
    u64 n = strlen(extension);
    // A decoy at index 0: its priority of 50 is above those the tests pass in, so a search that
    // weighed priority before extension would pick it. The decoder under test is thus at index 1.
    p->decoders[0] = PluginDecoder{3, "xyz", 50, 0, unused_decode};
    p->decoders[1] = PluginDecoder{n, extension, priority, 0, unused_decode};
    p->encoders[0] = PluginEncoder{};
    p->encoders[0].extension_length = n;
    p->encoders[0].extension = extension;
    p->encoders[0].priority = priority;
    p->encoders[0].encode = unused_encode;
    p->descriptor.decoder_count = 2;
    p->descriptor.decoders = p->decoders;
    p->descriptor.encoder_count = 1;
    p->descriptor.encoders = p->encoders;
}

struct PriorityCase {
    i32 first, second;
    // Counted from 1 in the order of plugins_add; 0 stands for no codec found.
    u8 winner;  // plug-in index
};

TEST(CodecChoice, GreaterPriorityWinsInEitherLoadOrderAndTiesGoToTheFirstLoaded) {
    // The last row shows that the lowest priority used here still yields a codec when nothing
    // better is loaded.
    const PriorityCase cases[] = {{-9999, 10, 2}, {10, -9999, 1}, {5, 5, 1}, {-9999, -9999, 1}};
    for (const PriorityCase &c : cases) {
        // Both die at the end of each round, so plugins_create_list must run again before anything
        // searches the list.
        FakePlugin a, b;
        make_fake(&a, "png", c.first);
        make_fake(&b, "png", c.second);
        ASSERT_TRUE(plugins_create_list());
        ASSERT_TRUE(plugins_add(&a.descriptor));
        ASSERT_TRUE(plugins_add(&b.descriptor));
        CodecRef d = find_decoder(SPAN_LITERAL("png"));
        EXPECT_EQ(d.plugin, c.winner) << c.first << " then " << c.second;
        EXPECT_EQ(d.index, 1);
        EXPECT_EQ(decoder_at(d), &(c.winner == 1 ? a : b).decoders[1]);
        CodecRef e = find_encoder(SPAN_LITERAL("png"));
        EXPECT_EQ(e.plugin, c.winner);
        EXPECT_EQ(encoder_at(e), &(c.winner == 1 ? a : b).encoders[0]);
    }
}

TEST(CodecChoice, ExtensionsMatchWholeAndWithoutRegardToCase) {
    FakePlugin jpg;
    make_fake(&jpg, "jpg", 0);
    ASSERT_TRUE(plugins_create_list());
    ASSERT_TRUE(plugins_add(&jpg.descriptor));
    const char *hits[] = {"photos/IMG_0001.JPG", "photos/photo.jpg", "Shot.Jpg", "a.b/c.jPG"};
    for (const char *h : hits) {
        EXPECT_EQ(find_decoder(path_extension(span_from_cstr(h))).plugin, 1) << h;
        EXPECT_EQ(find_encoder(path_extension(span_from_cstr(h))).plugin, 1) << h;
    }
    // A prefix, a longer word, another spelling, a leading space and nothing at all. Decoders,
    // unlike encoders, are not found under another spelling of their extension.
    const char *misses[] = {"jp", "jpgx", "JPEG", " jpg", ""};
    for (const char *m : misses) EXPECT_EQ(find_decoder(span_from_cstr(m)).plugin, 0) << m;
    // References that name nothing give null: plug-in 0, index 2 of two decoders, index 1 of one
    // encoder, and plug-in 9 when one is loaded.
    EXPECT_EQ(decoder_at(CodecRef{0, 0}), nullptr);
    EXPECT_EQ(decoder_at(CodecRef{1, 2}), nullptr);
    EXPECT_EQ(encoder_at(CodecRef{1, 1}), nullptr);
    EXPECT_EQ(decoder_at(CodecRef{9, 0}), nullptr);
}

TEST(CodecChoice, AnEncoderServesTheOtherSpellingsOfItsExtension) {
    FakePlugin jpg, jpeg_only;
    make_fake(&jpg, "jpg", 0);
    make_fake(&jpeg_only, "jpeg", -5);
    ASSERT_TRUE(plugins_create_list());
    ASSERT_TRUE(plugins_add(&jpg.descriptor));
    for (const char *e : {"jpeg", "JPE", "Jpg"}) EXPECT_EQ(find_encoder(span_from_cstr(e)).plugin, 1) << e;
    EXPECT_EQ(find_encoder(SPAN_LITERAL("tiff")).plugin, 0);
    // An encoder of the very spelling wins over the usual one's.
    ASSERT_TRUE(plugins_add(&jpeg_only.descriptor));
    // The exact spelling comes before priority: -5 wins here over the 0 of the jpg encoder.
    EXPECT_EQ(find_encoder(SPAN_LITERAL("jpeg")).plugin, 2);
}

TEST(CodecChoice, OnlyTheLow32BitsOfATableCountAreUsed) {
    FakePlugin p;
    make_fake(&p, "gif", 0);
    // The low half is 2, the true size of the table; a search using all 64 bits would run far past
    // its end.
    p.descriptor.decoder_count = (1ull << 32) | 2;
    p.descriptor.encoder_count = 1ull << 32;  // no encoders at all
    ASSERT_TRUE(plugins_create_list());
    ASSERT_TRUE(plugins_add(&p.descriptor));
    EXPECT_EQ(find_decoder(SPAN_LITERAL("gif")).plugin, 1);
    EXPECT_EQ(find_encoder(SPAN_LITERAL("gif")).plugin, 0);
}

TEST(CodecChoice, PathExtensionIsWhatFollowsTheLastDotOfTheLastComponent) {
    struct Case {
        const char *path, *extension;
    };
    // A dot in a directory name does not count, so "dir.d/name" has no extension, while a leading
    // dot does, so ".hidden" gives "hidden".
    const Case cases[] = {
        {"a/b/photo.png", "png"}, {"archive.tar.gz", "gz"}, {"dir.d/name", ""}, {"name.", ""},
        {"no_dot", ""},           {"", ""},                 {".hidden", "hidden"}, {"/x/y.JPG", "JPG"},
    };
    for (const Case &c : cases) {
        Span e = path_extension(span_from_cstr(c.path));
        EXPECT_EQ(std::string(e.pointer, (size_t)e.length), c.extension) << c.path;
    }
}

// A decoder that answers one pixel of bytes 1, 2, 3, 4 and an encoder that
// writes out the first pixel's bytes it is given, through the host services.
static i32 one_pixel_decode(const PluginFileSpan *, PluginImage *out) {
    PluginImageSize size = {1, 1};
    const u8 bytes[4] = {1, 2, 3, 4};
    if (host_create_image(out, &size) != 0) return 1;
    return host_set_pixels(out, 4, bytes);
}
static i32 first_pixel_encode(const PluginImage *image, PluginFileSpan *out) {
    // The memory comes from the host's allocator and passes to the caller of encode_image, which
    // frees it with mem_free.
    out->bytes = (u8 *)host_allocate(4);
    out->length = 4;
    memcpy(out->bytes, image->pixels, 4);
    return 0;
}

TEST(CodecChoice, PixelsCrossInTheOrderThePluginsVersionNames) {
    // Version 1 sees R, G, B, A and the host exchanges red and blue around
    // each call; from version 2 on the pixels cross in the host's B, G, R, A.
    struct Case {
        u64 version;
        u8 decoded[4], encoded[4];
    } cases[] = {{1, {3, 2, 1, 4}, {3, 2, 1, 4}}, {2, {1, 2, 3, 4}, {1, 2, 3, 4}}};
    for (const Case &c : cases) {
        FakePlugin p;
        make_fake(&p, "one", 0);
        // Index 1 is the decoder registered for "one"; the decoy at index 0 keeps its placeholder.
        p.decoders[1].decode = one_pixel_decode;
        p.encoders[0].encode = first_pixel_encode;
        p.descriptor.version = c.version;
        ASSERT_TRUE(plugins_create_list());
        ASSERT_TRUE(plugins_add(&p.descriptor));
        Image image = {};
        // The file's content is irrelevant, since one_pixel_decode ignores its input.
        ASSERT_EQ(decode_image(find_decoder(SPAN_LITERAL("one")), Span{1, "x"}, &image), 0);
        EXPECT_EQ(memcmp(image.pixels, c.decoded, 4), 0) << c.version;
        EXPECT_EQ(image.flags, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA) << "alpha 4 in either order";
        PluginFileSpan out = {};
        ASSERT_EQ(encode_image(find_encoder(SPAN_LITERAL("one")), &image, &out), 0);
        // The encoder saw the host pixels exchanged back again, or as they are.
        const u8 host_seen[4] = {c.decoded[2], c.decoded[1], c.decoded[0], c.decoded[3]};
        // For version 1 the decoder's 1, 2, 3, 4 became 3, 2, 1, 4 in the host, and the encoder
        // must be shown 1, 2, 3, 4 again. For version 2 the bytes stay 1, 2, 3, 4 throughout.
        EXPECT_EQ(memcmp(out.bytes, c.version == 1 ? host_seen : c.decoded, 4), 0) << c.version;
        // Whatever exchange the encoder's call needed must not remain visible in the caller's
        // image.
        EXPECT_EQ(memcmp(image.pixels, c.decoded, 4), 0) << "the host's pixels are as before";
        mem_free(out.bytes);
        free_image(&image);
    }
}
