// The whole program on the test platform (input/input_fixture.h) with what the
// clipboard tests share: pictures encoded and decoded through the plug-ins as
// another program would see them, and files to import in a directory of the
// test's own.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/canvas_clipboard.h"
#include "app/document.h"
#include "app/settings.h"
#include "app/input/input_fixture.h"
#include "plugin/plugin_host.h"


struct ClipboardFixture : InputFixture {
    void SetUp() override {
        InputFixture::SetUp();
        g_settings = app_settings_defaults();
        dir = headless_temp_directory("pellimo-clip");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        for (const std::string &f : files) std::filesystem::remove(f, ignored);
        std::filesystem::remove(dir, ignored);
        g_settings = app_settings_defaults();
    }

    // Pixels are 0xAARRGGBB, as the canvas keeps them.
    static std::vector<u8> encode_png(i64 w, i64 h, std::vector<u32> pixels) {
        Image image = {w, h, (u8 *)pixels.data(), (u64)pixels.size() * 4, 0, {}};
        PluginFileSpan out = {};
        EXPECT_EQ(encode_image(find_encoder(SPAN_LITERAL("png")), &image, &out), 0);
        std::vector<u8> bytes(out.bytes, out.bytes + out.length);
        mem_free(out.bytes);
        return bytes;
    }
    // Decoded with the delivered decoder for the extension; empty on failure.
    static std::vector<u32> decode(Span bytes, const char *extension, i64 *w, i64 *h) {
        Image image = {};
        if (decode_image(find_decoder(span_from_cstr(extension)), bytes, &image) != 0) return {};
        *w = image.width, *h = image.height;
        const u32 *p = (const u32 *)image.pixels;
        std::vector<u32> pixels(p, p + image.width * image.height);
        free_image(&image);
        return pixels;
    }

    std::string write_file(const char *name, const std::vector<u8> &bytes) {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        files.push_back(path);
        return path;
    }

    static void put_clipboard(const char *format, const std::vector<u8> &bytes) {
        ClipboardItem item = {span_from_cstr(format), Span{(i64)bytes.size(), (const char *)bytes.data()}, nullptr,
                              nullptr, nullptr};
        headless_set_clipboard(&item, 1);
    }

    // The floating picture's pixels, row by row.
    static std::vector<u32> floating_pixels(void) {
        const Image &f = g_selection.floating;
        const u32 *p = (const u32 *)f.pixels;
        return std::vector<u32>(p, p + f.width * f.height);
    }

    std::string dir;
    std::vector<std::string> files;
};
