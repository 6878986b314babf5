// A throw-away installation (config/ and cache/ beside a pretend executable)
// and the process-wide values the settings, state and recent-file readers
// write, put back to their built-in defaults for every test.
#pragma once
#include "plugin/plugin_host.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "paint/paint_document.h"
#include "app/app_state.h"
#include "app/recent_files.h"
#include "app/settings.h"
#include "app/state.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "platform_headless/headless.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/ui_settings.h"

// Gives each test its own directory tree and default global values. SetUp points the executable
// path into the tree, saves the icon table and resets the globals; TearDown restores the table and
// the path, resets again and removes the tree. Tests place and inspect files through paths
// relative to root, and apply_settings() feeds settings text straight in without a file.
class InstallFixture : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        root = headless_temp_directory("pellimo-settings");
        // With an empty root the paths below would become /config and /cache at the top of the
        // file system, so SetUp stops here.
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directory(root + "/config");
        std::filesystem::create_directory(root + "/cache");
        headless_set_executable_path((root + "/pellimo").c_str());
        saved_icons_ = new IconEntry[ICON_TABLE_COUNT];
        for (i32 i = 0; i < ICON_TABLE_COUNT; i++) saved_icons_[i] = icon_table[i];
        reset_values();
    }

    void TearDown() override {
        icon_table_set(saved_icons_);
        // The restore above reads this array, so it is freed only afterwards.
        delete[] saved_icons_;
        reset_values();
        headless_set_executable_path(PELLIMO_BUILD_DIR "pellimo");
        headless_remove_tree(root);
    }

    static void reset_values() {
        g_settings = app_settings_defaults();
        host_set_option(SPAN_LITERAL("jpeg_quality"), HOST_JPEG_QUALITY_DEFAULT);
        host_set_option(SPAN_LITERAL("gif_dither"), 1);
        install_default_theme();
        // The old buffers are freed before the fresh grid overwrites their pointers, which would
        // otherwise leak them; the zoom levels follow the same order.
        swatches_free(&g_paint_document.swatches);
        g_paint_document.swatches = swatch_grid_initial();
        dynarray_free(&g_paint_document.view.zoom_levels);
        install_default_zoom_levels(&g_paint_document.view.zoom_levels);
        g_paint_document.view.zoom_center_on_window = 0;
        g_paint_document.tools = tool_state_initial();
        g_paint_document.colours = working_colours_initial();
        g_session = session_state_defaults();
        g_app.portable_mode = false;
        g_app.main_window = nullptr;
        g_paint_document.canvas.image.width = g_paint_document.canvas.image.height = 0;
        // Each entry owns a string buffer, reachable only through the array, so the buffers go
        // first.
        for (i64 i = 0; i < g_recent_files.length; i++)
            strbuf_free(&dynarray_at<RecentEntry>(&g_recent_files, i)->buffer);
        dynarray_free(&g_recent_files);
    }

    std::string path(const std::string &relative) const { return root + "/" + relative; }

    void write(const std::string &relative, const std::string &bytes) const {
        // Binary mode keeps line endings exactly as given. An existing file is replaced, but a
        // missing directory is not created.
        std::ofstream out(path(relative), std::ios::binary);
        out << bytes;
    }

    bool exists(const std::string &relative) const { return std::filesystem::exists(path(relative)); }

    // A missing file reads as an empty string; exists() tells the two apart.
    std::string read(const std::string &relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    IconEntry *saved_icons_ = nullptr;
};

static inline void apply_settings(const std::string &text) {
    // The span borrows the string's bytes, so it is valid only while text lives.
    settings_apply_text(Span{(i64)text.size(), text.data()});
}
