// The canvas kept between runs: the round trip through the cache folder (a
// portable copy's own here), the folder made when missing, unsaved work that
// comes back with its file, and damaged or lying cache files.
#include "documents_fixture.h"

#include "app/bmp.h"
#include "app/state.h"

struct CanvasCacheTest : DocumentFixture {
    std::string cache_dir, cache_file, old_file, record_file;
    void SetUp() override {
        DocumentFixture::SetUp();
        cache_dir = text(data_path("cache-portable"));
        cache_file = cache_dir + "/previous_canvas.png";
        old_file = cache_dir + "/previous_canvas.bmp";
        record_file = cache_dir + "/previous_canvas.txt";
        for (const std::string *f : {&cache_file, &old_file, &record_file}) remove(f->c_str());
        g_session.canvas_width = g_session.canvas_height = 0;
    }
    void TearDown() override {
        std::error_code ignored;
        for (const std::string *f : {&cache_file, &old_file, &record_file}) std::filesystem::remove(*f, ignored);
        std::filesystem::create_directory(cache_dir);
        g_session.canvas_width = g_session.canvas_height = 0;
        DocumentFixture::TearDown();
    }
    void expect_blank(i64 w, i64 h) {
        EXPECT_EQ(g_canvas.image.width, w);
        EXPECT_EQ(g_canvas.image.height, h);
        EXPECT_EQ(canvas(), std::vector<u32>((size_t)(w * h), color_to_pixel(g_colours.colour2)));
    }
};

TEST_F(CanvasCacheTest, TheCanvasComesBackAtTheNextStartAsTheSameDocument) {
    g_settings.remember_canvas = true;
    std::string path = at("cat.png");
    std::vector<u32> pixels = pattern(33, 17);
    encode_to(path, 33, 17, pixels);
    open_path(path);
    // The folder is gone, as after a fresh unpacking; the exit makes it again.
    headless_remove_tree(cache_dir);
    ASSERT_FALSE(exists(cache_dir));
    cache_canvas_at_exit(false);
    ASSERT_TRUE(exists(cache_file));
    EXPECT_FALSE(exists(text(data_path("cache/previous_canvas.png"))));  // never the installed copy's

    new_document(10, 10);
    restore_or_create_canvas();
    EXPECT_EQ(g_canvas.image.width, 33);
    EXPECT_EQ(g_canvas.image.height, 17);
    EXPECT_EQ(canvas(), pixels);
    EXPECT_TRUE(g_canvas.flags & CANVAS_TRANSPARENT);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  cat.png");
    EXPECT_EQ(g_canvas.modified, 0);
    EXPECT_EQ(undo_steps(), 0u);
}

// Unsaved work is kept even with remember_canvas off, and comes back with its
// file and its mark, so that Ctrl+S writes to the right file; dropped
// changes and a clean exit leave nothing behind.
// A large picture that is still its file is not encoded again at exit: the
// record names the file, and the next start reads it, unless it changed.
TEST_F(CanvasCacheTest, ALargePictureStillItsFileIsKeptAsThatFile) {
    g_settings.remember_canvas = true;
    std::string path = at("large.png");
    const i64 w = 4096, h = 2048;  // 32 MiB of pixels
    std::vector<u32> pixels((size_t)(w * h), 0xff336699u);
    pixels[12345] = 0x80102030u;
    encode_to(path, w, h, pixels);
    open_path(path);
    cache_canvas_at_exit(false);
    EXPECT_FALSE(exists(cache_file));
    std::string record = read_bytes(record_file);
    EXPECT_EQ(record.rfind("0\n" + path + "\nfile " + std::to_string(read_bytes(path).size()) + " ", 0), 0u) << record;

    new_document(10, 10);
    restore_or_create_canvas();
    EXPECT_EQ(canvas(), pixels);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  large.png");
    EXPECT_EQ(g_canvas.modified, 0);
    // Restored from the file, it is still the file: nothing to write.
    cache_canvas_at_exit(false);
    EXPECT_FALSE(exists(cache_file));
    EXPECT_EQ(read_bytes(record_file), record);

    // A change makes it a picture of its own again.
    g_paint_document.canvas.image.pixels[0] ^= 0xff;
    canvas_set_modified(&g_paint_document.canvas, true);
    cache_canvas_at_exit(false);
    EXPECT_TRUE(exists(cache_file));
    EXPECT_EQ(read_bytes(record_file), "1\n" + path + "\n");

    // The file changed after the record named it: a blank start, not another picture.
    open_path(path);
    cache_canvas_at_exit(false);
    pixels[0] = 0xff000000u;
    encode_to(path, w, h, pixels);
    new_document(10, 10);
    restore_or_create_canvas();
    expect_blank(800, 600);
}

TEST_F(CanvasCacheTest, UnsavedChangesComeBackWithTheirFile) {
    std::string path = at("cat.png");
    encode_to(path, 20, 10, pattern(20, 10));
    open_path(path);
    g_paint_document.canvas.image.pixels[0] ^= 0xff;
    canvas_set_modified(&g_paint_document.canvas, true);
    std::vector<u32> changed = canvas();
    keep_canvas_now();
    ASSERT_TRUE(exists(cache_file));
    EXPECT_EQ(read_bytes(record_file), "1\n" + path + "\n");

    new_document(10, 10);
    restore_or_create_canvas();
    EXPECT_EQ(canvas(), changed);
    EXPECT_EQ(g_canvas.modified, 1);
    EXPECT_EQ(text(strbuf_span(&g_document.path)), path);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1  |  *cat.png");

    cache_canvas_at_exit(true);
    EXPECT_FALSE(exists(cache_file));
    EXPECT_FALSE(exists(record_file));
    new_document(10, 10);
    restore_or_create_canvas();
    expect_blank(800, 600);
}

TEST_F(CanvasCacheTest, WithoutRememberCanvasASavedPictureIsNeitherKeptNorRead) {
    open_path(copy_fixture("rgb24.bmp", "cat.bmp"));
    cache_canvas_at_exit(false);
    EXPECT_FALSE(exists(cache_file));
    g_settings.remember_canvas = true;
    cache_canvas_at_exit(false);
    g_settings.remember_canvas = false;
    restore_or_create_canvas();
    expect_blank(800, 600);
}

TEST_F(CanvasCacheTest, AnOldBmpCacheIsStillRead) {
    g_settings.remember_canvas = true;
    std::vector<u32> pixels = pattern(8, 8);
    BmpBytes bmp = encode_bmp(8, 8, pixels.data());
    ASSERT_NE(bmp.bytes, nullptr);
    bmp_use_canvas_masks(&bmp);
    std::filesystem::create_directory(cache_dir);
    write_bytes(old_file, std::string((const char *)bmp.bytes, (size_t)bmp.size));
    mem_free(bmp.bytes);
    restore_or_create_canvas();
    EXPECT_EQ(canvas(), pixels);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1");
}

TEST_F(CanvasCacheTest, ADamagedCacheFileGivesABlankCanvas) {
    g_settings.remember_canvas = true;
    std::filesystem::create_directory(cache_dir);
    BmpBytes good = encode_bmp(8, 8, pattern(8, 8).data());
    ASSERT_NE(good.bytes, nullptr);
    std::string whole((const char *)good.bytes, (size_t)good.size);
    mem_free(good.bytes);
    auto with_u32 = [&](size_t offset, u32 v) {
        std::string s = whole;
        for (int i = 0; i < 4; i++) s[offset + i] = (char)(v >> (8 * i));
        return s;
    };
    const std::string cases[] = {
        "",
        "BM",
        whole.substr(0, 200),                  // the pixels stop short
        whole.substr(0, whole.size() - 1),
        with_u32(18, 65535),                   // far wider than the file holds
        with_u32(22, (u32)-60000),             // far taller
        with_u32(22, 8),                       // bottom-up rows are not a file the program wrote
        with_u32(10, 0xfffffff0u),             // pixels past the end
        std::string(4096, '\xff'),
    };
    for (const std::string &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        write_bytes(old_file, bytes);
        new_document(10, 10);
        restore_or_create_canvas();
        expect_blank(800, 600);
        EXPECT_EQ(title(), "Pellimo  |  0.5.1");
    }
}

TEST_F(CanvasCacheTest, ABlankCanvasTakesTheRememberedSize) {
    struct Case {
        u32 w, h;
        i64 expected_w, expected_h;
    };
    for (Case c : {Case{300, 200, 300, 200}, Case{2, 3, 4, 4}, Case{0, 50, 800, 600}}) {
        g_session.canvas_width = c.w;
        g_session.canvas_height = c.h;
        restore_or_create_canvas();
        expect_blank(c.expected_w, c.expected_h);
    }
}

TEST_F(CanvasCacheTest, AFailedWriteAtExitKeepsThePreviousCanvas) {
    g_settings.remember_canvas = true;
    open_path(copy_fixture("rgb24.bmp", "small.bmp"));
    cache_canvas_at_exit(false);
    std::string previous = read_bytes(cache_file);
    ASSERT_FALSE(previous.empty());
    new_document(400, 400);
    // Noise, so that no encoder packs it below the file-size limit set below.
    u32 seed = 1;
    u32 *pixels = canvas_pixels(&g_paint_document.canvas);
    for (i64 i = 0; i < 400 * 400; i++) pixels[i] = seed = seed * 1664525u + 1013904223u;
    canvas_set_modified(&g_paint_document.canvas, true);
    {
        HeadlessFileSizeLimit limit(4096);
        cache_canvas_at_exit(false);
    }
    EXPECT_EQ(read_bytes(cache_file), previous);
    std::vector<std::string> left;
    platform_walk_directory(span(cache_dir), [](void *user, Span, Span name, i64, const DirDateTime *, bool) {
        ((std::vector<std::string> *)user)->push_back(text(name));
        return true;
    }, &left);
    for (const std::string &name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}
