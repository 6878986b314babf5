/*
 * Reads test files, fills the host's plug-in list and turns file bytes or pixel values into an
 * Image. A test loads its plug-ins first, because decode_with searches the list that load_plugins
 * fills.
 */
#include "plugin_fixture.h"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

std::vector<u8> read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file marks the test as failed but still returns an empty vector; the ASSERT macros
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(in.good()) << path;
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> files_in(const std::string &directory) {
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        if (entry.is_regular_file()) paths.push_back(entry.path().string());
    // The directory iterator promises no order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

static void load_plugins(std::initializer_list<const char *> folders) {
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(plugins_create_list());
    for (const char *folder : folders) {
        std::string path = build_path(std::string("plugins/") + folder + "/" + folder + ".so");
        ASSERT_TRUE(plugins_load_library(span_of(path))) << path;
    }
}

void load_delivered_plugins() { load_plugins({"fallback_decoder", "fallback_encoder"}); }

void load_fast_plugin() { load_plugins({"fast_codecs"}); }

i32 decode_with(const char *extension, const std::vector<u8> &bytes, Image *out) {
    CodecRef decoder = find_decoder(span_from_cstr(extension));
    EXPECT_NE(decoder.plugin, 0) << extension;
    return decode_image(decoder, Span{(i64)bytes.size(), (const char *)bytes.data()}, out);
}

Image make_image(i64 width, i64 height, const std::vector<u32> &pixels) {
    Image image = {};
    PluginImageSize size = {width, height};
    EXPECT_EQ(host_create_image(&image, &size), 0);
    // The size is in bytes, four per pixel.
    EXPECT_EQ(host_set_pixels(&image, pixels.size() * 4, pixels.data()), 0);
    return image;
}
