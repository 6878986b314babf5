// The whole program on the test platform with a blank canvas, a folder of its
// own for the files a test opens and saves, and helpers to make and read them.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paint/paint_document.h"
#include "app/app.h"
#include "app/app_state.h"
#include "app/document.h"
#include "app/document_import.h"
#include "app/document_message.h"
#include "app/events.h"
#include "app/file_commands.h"
#include "app/recent_files.h"
#include "app/settings.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/view.h"
#include "platform/paths.h"
#include "platform_headless/headless.h"
#include "plugin/plugin_host.h"
#include "ui/colour.h"
#include "ui/node.h"

struct DocumentFixture : ::testing::Test {
    std::string dir;

    void SetUp() override {
        headless_reset(1280, 720);
        ASSERT_EQ(app_start(), 0);
        g_app.portable_mode = true;
        g_settings.remember_canvas = false;
        g_paint_document.colours = working_colours_initial();
        recent_files_load_text(Span{0, ""});
        dismiss_document_message();
        restore_or_create_canvas();
        dir = headless_temp_directory("pellimo-documents");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { headless_remove_tree(dir); }

    std::string at(const char *name) const { return dir + "/" + name; }
    static Span span(const std::string &s) { return Span{(i64)s.size(), s.c_str()}; }
    static std::string text(Span s) { return std::string(s.pointer ? s.pointer : "", (size_t)s.length); }

    static void write_bytes(const std::string &path, const std::string &bytes) {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    static std::string read_bytes(const std::string &path) {
        FileBuffer file = platform_read_file(span(path));
        std::string bytes(file.data ? (const char *)file.data : "", (size_t)file.size);
        file_buffer_free(&file);
        return bytes;
    }
    static bool exists(const std::string &path) { return std::filesystem::exists(path); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        platform_walk_directory(span(dir), [](void *user, Span, Span name, i64, const DirDateTime *, bool) {
            ((std::vector<std::string> *)user)->push_back(text(name));
            return true;
        }, &names);
        return names;
    }

    // A picture in host order whose pixels all differ, with one transparent pixel.
    static std::vector<u32> pattern(i64 w, i64 h) {
        std::vector<u32> p((size_t)(w * h));
        for (i64 i = 0; i < w * h; i++) p[(size_t)i] = 0xff000000u | (u32)(i * 2654435761u >> 8);
        p[0] = 0x00000000u;
        return p;
    }
    // Writes pixels as a file through the delivered encoder for its extension.
    static void encode_to(const std::string &path, i64 w, i64 h, std::vector<u32> pixels) {
        Image image = {w, h, (u8 *)pixels.data(), (u64)pixels.size() * 4, 0, {}};
        CodecRef encoder = find_encoder(path_extension(span(path)));
        ASSERT_NE(encoder.plugin, 0);
        ASSERT_EQ(save_image_with_encoder(&image, encoder, span(path)), 0);
    }
    // The file decoded again, in host order; empty when it does not decode.
    static std::vector<u32> decode(const std::string &path, i64 *w = nullptr, i64 *h = nullptr) {
        FileBuffer file = platform_read_file(span(path));
        Image image = {};
        CodecRef decoder = find_decoder(path_extension(span(path)));
        i32 result = file.data ? decode_image(decoder, Span{file.size, (const char *)file.data}, &image) : 1;
        file_buffer_free(&file);
        std::vector<u32> pixels;
        if (result != 0) return pixels;
        pixels.assign((u32 *)image.pixels, (u32 *)image.pixels + image.width * image.height);
        if (w) *w = image.width;
        if (h) *h = image.height;
        free_image(&image);
        return pixels;
    }
    // Opens as the File menu does, waiting for the worker; true once the
    // picture is the canvas.
    static bool open_reporting(const std::string &path) {
        if (!queue_open_file(span(path))) return false;
        finish_imports();
        return last_open_result() == OPEN_OK;
    }
    static void open_path(const std::string &path) { ASSERT_TRUE(open_reporting(path)) << path; }
    static std::string fixture(const char *name) {
        return std::string(PELLIMO_SOURCE_DIR) + "tests/data/codec/" + name;
    }
    // A delivered fixture under another name in the test's folder.
    std::string copy_fixture(const char *source, const char *name) const {
        std::string path = at(name);
        write_bytes(path, read_bytes(fixture(source)));
        return path;
    }

    static std::vector<u32> canvas() {
        const u32 *p = canvas_pixels(&g_canvas);
        return std::vector<u32>(p, p + g_canvas.image.width * g_canvas.image.height);
    }
    static u32 canvas_pixel(i64 x, i64 y) { return canvas_pixels(&g_canvas)[y * g_canvas.image.width + x]; }
    static std::string title() { return text(headless_title()); }
    static std::string readout() {
        const UiNode *node = ui_find_node(ElementId::FILE_NAME);
        return node ? text(ui_text(node->text)) : "";
    }
    static std::string recent(i64 i) { return text(recent_file_path(i)); }
    // A key as the window system hands it to the program.
    static void key(u16 code, u8 state = KEY_PRESSED) {
        InputEvent e = {};
        e.type = EVENT_KEY;
        e.window = g_app.main_window;
        e.key.state = state;
        e.key.key = code;
        handle_input_event(&e);
    }
    static size_t undo_steps() { return (size_t)g_canvas.history.records.length; }
};
