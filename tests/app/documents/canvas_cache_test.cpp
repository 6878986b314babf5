// The canvas kept between runs: the round trip through cache/, the cache/
// folder made when missing, and damaged or lying cache files.
#include "documents_fixture.h"

#include "app/bmp.h"
#include "app/state.h"

struct CanvasCacheTest : DocumentFixture {
    std::string cache_dir, cache_file;
    void SetUp() override {
        DocumentFixture::SetUp();
        cache_dir = text(data_path("cache"));
        cache_file = text(data_path("cache/previous_canvas.bmp"));
        remove(cache_file.c_str());
        g_session.canvas_width = g_session.canvas_height = 0;
    }
    void TearDown() override {
        remove(cache_file.c_str());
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

TEST_F(CanvasCacheTest, TheCanvasComesBackAtTheNextStartWithoutAFile) {
    g_settings.remember_canvas = true;
    std::string path = at("cat.png");
    std::vector<u32> pixels = pattern(33, 17);
    encode_to(path, 33, 17, pixels);
    open_path(path);
    // The folder is gone, as after a fresh unpacking; the exit makes it again.
    headless_remove_tree(cache_dir);
    ASSERT_FALSE(exists(cache_dir));
    cache_canvas_at_exit();
    ASSERT_TRUE(exists(cache_file));

    new_document(10, 10);
    restore_or_create_canvas();
    EXPECT_EQ(g_canvas.image.width, 33);
    EXPECT_EQ(g_canvas.image.height, 17);
    EXPECT_EQ(canvas(), pixels);
    EXPECT_TRUE(g_canvas.flags & CANVAS_TRANSPARENT);
    EXPECT_EQ(title(), "Pellimo  |  0.5.1");
    EXPECT_EQ(g_document.path.length, 0);
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(CanvasCacheTest, WithoutRememberCanvasNothingIsKeptOrRead) {
    open_path(copy_fixture("rgb24.bmp", "cat.bmp"));
    cache_canvas_at_exit();
    EXPECT_FALSE(exists(cache_file));
    g_settings.remember_canvas = true;
    cache_canvas_at_exit();
    g_settings.remember_canvas = false;
    restore_or_create_canvas();
    expect_blank(800, 600);
}

TEST_F(CanvasCacheTest, ADamagedCacheFileGivesABlankCanvas) {
    g_settings.remember_canvas = true;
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
        write_bytes(cache_file, bytes);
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
    cache_canvas_at_exit();
    std::string previous = read_bytes(cache_file);
    ASSERT_FALSE(previous.empty());
    new_document(400, 400);
    {
        HeadlessFileSizeLimit limit(4096);
        if (!limit.active) GTEST_SKIP() << "this system has no file-size limit";
        cache_canvas_at_exit();
    }
    EXPECT_EQ(read_bytes(cache_file), previous);
    std::vector<std::string> left;
    platform_walk_directory(span(cache_dir), [](void *user, Span, Span name, i64, const DirDateTime *, bool) {
        ((std::vector<std::string> *)user)->push_back(text(name));
        return true;
    }, &left);
    for (const std::string &name : left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}
