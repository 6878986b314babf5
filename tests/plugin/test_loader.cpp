// Finding and binding plug-in libraries on disk.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "platform/platform.h"
#include "plugin_fixture.h"
#include "platform_headless/headless.h"

namespace fs = std::filesystem;

// The system's own library suffix, and the same in capitals.
static const std::string suffix(platform_library_suffix().pointer, (size_t)platform_library_suffix().length);
// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
static std::string upper(std::string text) {
    for (char &c : text) c = (char)toupper((unsigned char)c);
    return text;
}

// The name is appended directly, so PELLIMO_TEST_MODULE_DIR has to end in a separator.
static std::string module(const char *name) { return std::string(PELLIMO_TEST_MODULE_DIR) + name + "." + suffix; }

// A plug-in tree of the test's own: every entry but good/good.<suffix> must be passed over.
static fs::path make_tree(const char *test_name) {
    // The test name is part of the folder name, which keeps the trees of different tests apart.
    fs::path root = fs::path(PELLIMO_BUILD_DIR) / "tests" / (std::string("plugin_tree_") + test_name);
    std::error_code ignored;
    // An earlier run may have left its tree here, and copy_file reports an error when its target
    // exists. The error code keeps a failed removal from throwing.
    fs::remove_all(root, ignored);
    fs::path plugins = root / "plugins";
    for (const char *folder : {"good", "upper", "versioned", "no_init", "null_init", "garbage"})
        fs::create_directories(plugins / folder);
    fs::copy_file(module("test_plugin_good"), plugins / "good" / ("good." + suffix));
    fs::copy_file(module("test_plugin_good"), plugins / ("loose." + suffix));  // not one level down
    // The suffix is compared with case, so a library that would otherwise load is passed over.
    fs::copy_file(module("test_plugin_good"), plugins / "upper" / ("x." + upper(suffix)));
    // Here the suffix is present but not at the end of the name, which must not count as a match.
    fs::copy_file(module("test_plugin_good"), plugins / "versioned" / ("x." + suffix + ".1"));
    // This file and the next are real libraries that the system can load. They are dropped later,
    // one for lacking init_plugin and one because init_plugin returns null.
    fs::copy_file(module("test_plugin_no_init"), plugins / "no_init" / ("no_init." + suffix));
    fs::copy_file(module("test_plugin_null_init"), plugins / "null_init" / ("null_init." + suffix));
    // The name is right but the content is not, so it is the system's loader that turns this one
    // down.
    std::ofstream(plugins / "garbage" / ("garbage." + suffix)) << "not a shared library";
    std::ofstream(plugins / "readme.txt") << "plug-ins live one folder down";
    return root;
}

TEST(Loader, LoadsOnlyUsableLibrariesOneFolderDown) {
    fs::path root = make_tree("only_usable");
    ASSERT_TRUE(plugins_create_list());
    std::string plugins = (root / "plugins").string();
    plugins_load_directory(span_of(plugins));
    ASSERT_EQ(plugin_list()->length, 2) << "entry 0 and good/good." << suffix;
    EXPECT_EQ(std::string(plugin_at(1)->description, plugin_at(1)->description_length), "test");

    // The decoder creates its image through the services in its own record.
    CodecRef decoder = find_decoder(SPAN_LITERAL("tst"));
    // Without this stop a failed search would go on to decode through index 0, the empty entry.
    ASSERT_EQ(decoder.plugin, 1);
    Image image = {};
    // The test decoder ignores the file's content, so any bytes will do.
    ASSERT_EQ(decode_image(decoder, SPAN_LITERAL("x"), &image), 0);
    // The decoder supplies the bytes 255, 0, 0, 255 as red, green, blue, alpha. The word read here
    // has alpha in the top byte and red below it, so the channels have been reordered by the time
    // decode_image returns.
    EXPECT_EQ(*(u32 *)image.pixels, 0xffff0000u);  // red, now in host order
    free_image(&image);
    // Where a loaded library's file cannot be deleted the tree stays until the next run.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST(Loader, AMissingDirectoryLoadsNothing) {
    ASSERT_TRUE(plugins_create_list());
    plugins_load_directory(SPAN_LITERAL(PELLIMO_BUILD_DIR "tests/no_such_plugins_directory/"));
    EXPECT_EQ(plugin_list()->length, 1);
}

// Builds a string from the length and pointer pairs the descriptors use, so the comparisons take
// in exactly the stated length and do not look for a terminator.
static std::string text(u64 length, const char *bytes) { return std::string(bytes, (size_t)length); }

TEST(Loader, StartUpLoadsTheDeliveredPluginsFromBesideTheExecutable) {
    // Start-up searches beside the executable, so the path has to be set before plugins_start_up
    // runs.
    headless_set_executable_path(PELLIMO_BUILD_DIR "pellimo");
    plugins_start_up();
#ifdef PELLIMO_FAST_CODECS
    // The count is the empty entry 0, the two fallbacks and the fast plug-in; without the fast one
    // it is 3.
    ASSERT_EQ(plugin_list()->length, 4);
    // The fast plug-in, where it is built, is chosen over the fallbacks.
    EXPECT_EQ(decoder_at(find_decoder(SPAN_LITERAL("png")))->priority, 100);
    EXPECT_EQ(encoder_at(find_encoder(SPAN_LITERAL("jpg")))->priority, 100);
#else
    ASSERT_EQ(plugin_list()->length, 3);
#endif
    ASSERT_NE(find_decoder(SPAN_LITERAL("png")).plugin, 0);
    ASSERT_NE(find_encoder(SPAN_LITERAL("png")).plugin, 0);

    // Both fallback descriptors exactly as delivered, whichever the directory listed first.
    const PluginDescriptor *decoder_plugin = nullptr, *encoder_plugin = nullptr;
    // Counting starts at 1 to skip the empty entry. The two fallbacks are recognised by their
    // contents because the order of a directory listing is not fixed.
    for (i64 i = 1; i < plugin_list()->length; i++) {
        const PluginDescriptor *d = plugin_at((u8)i);
        if (d->decoder_count == 5) decoder_plugin = d;
        // The priority tells the fallback from another plug-in with four encoders. The count is
        // tested first, so encoders[0] is read just where it exists.
        if (d->encoder_count == 4 && d->encoders[0].priority == -9999) encoder_plugin = d;
    }
    ASSERT_NE(decoder_plugin, nullptr);
    ASSERT_NE(encoder_plugin, nullptr);
    EXPECT_EQ(decoder_plugin->version, 1u);
    // The encoders read the user's options, so the host wrote the service in.
    EXPECT_EQ(encoder_plugin->version, 3u);
    EXPECT_EQ(encoder_plugin->get_option, host_get_option);
    for (const PluginDescriptor *d : {decoder_plugin, encoder_plugin}) {
        std::string description = text(d->description_length, d->description);
        EXPECT_EQ(description.find("This plugin is a lazy fallback "), 0u);
        EXPECT_TRUE(description.ends_with("Made using stb_image.h, see: https://github.com/nothings/stb"));
        // The service pointer is filled in by the host, so a non-null value shows that this entry
        // went through the normal adding step.
        EXPECT_NE(d->set_pixels, nullptr);
    }
    ASSERT_EQ(decoder_plugin->decoder_count, 5u);
    EXPECT_EQ(decoder_plugin->encoder_count, 0u);
    const char *extensions[] = {"png", "jpg", "jpeg", "gif", "bmp"};
    for (int i = 0; i < 5; i++) {
        const PluginDecoder &e = decoder_plugin->decoders[i];
        EXPECT_EQ(text(e.extension_length, e.extension), extensions[i]);
        EXPECT_EQ(e.priority, -9999);
        EXPECT_EQ(e.reserved, 0u);
    }
    ASSERT_EQ(encoder_plugin->encoder_count, 4u);
    EXPECT_EQ(encoder_plugin->decoder_count, 0u);
    const PluginEncoder &png = encoder_plugin->encoders[0], &jpg = encoder_plugin->encoders[1];
    EXPECT_EQ(png.format_kind, 0u);
    EXPECT_EQ(jpg.format_kind, 1u);
    EXPECT_EQ(png.priority, -9999);
    EXPECT_EQ(jpg.priority, -9999);
    EXPECT_EQ(text(png.extension_length, png.extension), "png");
    EXPECT_EQ(text(jpg.extension_length, jpg.extension), "jpg");
    EXPECT_EQ(text(png.name_length, png.name), "PNG");
    EXPECT_EQ(text(jpg.name_length, jpg.name), "JPEG");
    EXPECT_EQ(text(png.icon_name_length, png.icon_name), "png.png");
    EXPECT_EQ(text(jpg.icon_name_length, jpg.icon_name), "jpeg.png");
    EXPECT_EQ(text(jpg.description_length, jpg.description),
              "JPEG is a lossy image format that reduces file size by reducing the image quality.");
    EXPECT_TRUE(text(png.description_length, png.description).ends_with("without losing any details!"));
    const char *more[][2] = {{"bmp", "BMP"}, {"gif", "GIF"}};
    for (int i = 0; i < 2; i++) {
        // Entries 0 and 1 are PNG and JPEG, checked above, so BMP is at 2 and GIF at 3.
        const PluginEncoder &e = encoder_plugin->encoders[2 + i];
        EXPECT_EQ(text(e.extension_length, e.extension), more[i][0]);
        EXPECT_EQ(text(e.name_length, e.name), more[i][1]);
        EXPECT_EQ(e.priority, -9999);
        EXPECT_GT(e.description_length, 20u);
    }
}

TEST(Loader, TheDeliveredLibrariesExportTheirRecordsAndNothingOfStb) {
    struct Library {
        std::string path;
        // Name of the exported codec table, which differs between the two libraries.
        const char *table;
    };
    const Library libraries[] = {
        {PELLIMO_BUILD_DIR "plugins/fallback_decoder/fallback_decoder." + suffix, "decoders"},
        {PELLIMO_BUILD_DIR "plugins/fallback_encoder/fallback_encoder." + suffix, "encoders"},
    };
    for (const Library &l : libraries) {
        // The library is opened directly, without the plug-in list, to look at its exported
        // symbols.
        LoadedLibrary library = platform_load_library(span_of(l.path));
        ASSERT_TRUE(library.loaded) << l.path;
        auto init = (PluginInitFn)platform_library_symbol(library.handle, "init_plugin");
        ASSERT_NE(init, nullptr);
        PluginDescriptor *descriptor = init();
        // For a data symbol the lookup gives its address, so the exported record must be the very
        // object init_plugin returns, not a copy.
        EXPECT_EQ(platform_library_symbol(library.handle, "plugin"), descriptor);
        void *table = platform_library_symbol(library.handle, l.table);
        EXPECT_NE(table, nullptr);
        // Each library fills one of the two tables, so the exported one must match whichever
        // pointer its descriptor uses.
        EXPECT_TRUE(table == descriptor->decoders || table == descriptor->encoders);
        // Symbols left visible could clash with another copy of stb in the same process, so
        // looking them up has to give null.
        for (const char *hidden : {"stbi_load_from_memory", "stbi_info_from_memory", "stbi_write_png_to_mem",
                                   "stbi_write_jpg_to_func", "decode_target_malloc"})
            EXPECT_EQ(platform_library_symbol(library.handle, hidden), nullptr) << l.path << " " << hidden;
    }
}
