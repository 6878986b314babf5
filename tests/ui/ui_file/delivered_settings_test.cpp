// The delivered settings file: every setting is there with a comment above it,
// and the icon lines restate the built-in icon table exactly.
#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "ui/icons.h"
#include "ui/node.h"

// Reads the settings file shipped in the source tree into a list of key, tokens and a comment
// flag, then checks that list in two ways. One test looks for the known keys, a comment for each
// line and a few exact values; the other compares each icon line with the entry of icon_table that
// its name leads to. The reader does its own simple splitting at white space, so the tests see
// what is written in the file and not what a settings loader would make of it.
struct SettingLine {
    std::string key;
    std::vector<std::string> tokens;
    bool commented;  // the line before it is a comment
};

// A file that cannot be opened yields an empty list rather than an error; the tests catch that
// through their checks on the list size and the icon count.
static std::vector<SettingLine> read_settings() {
    std::ifstream in(PELLIMO_SOURCE_DIR "data/config/settings.txt");
    std::vector<SettingLine> lines;
    std::string line;
    bool previous_comment = false;
    // Starts empty, which no key read from a line can be, so the look at lines.back() below
    // happens only once the list has an element.
    std::string previous_key;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) {
            // A blank line cuts a comment off from the setting below it.
            previous_comment = false;
            continue;
        }
        if (key.rfind("//", 0) == 0) {
            previous_comment = true;
            continue;
        }
        SettingLine setting{key, {}, previous_comment};
        for (std::string token; words >> token;) setting.tokens.push_back(token);
        // A run of lines with the same key shares the comment above the run.
        if (key == previous_key && lines.back().commented) setting.commented = true;
        lines.push_back(setting);
        previous_key = key;
        previous_comment = false;
    }
    return lines;
}

TEST(DeliveredSettings, EveryKeyWithAComment) {
    std::vector<SettingLine> lines = read_settings();
    ASSERT_FALSE(lines.empty());
    // Holds pointers into the vector above, which must therefore not grow while the map is in use.
    std::map<std::string, const SettingLine *> first;
    for (const SettingLine &line : lines) {
        EXPECT_TRUE(line.commented) << line.key;
        if (!first.count(line.key)) first[line.key] = &line;
    }
    const char *keys[] = {"snap_window_to_edges", "remember_canvas", "remove_selection_on_copy",
                          "remove_selection_on_cut", "remove_selection_on_delete", "zoom_center_on_window",
                          "max_recent_files", "canvas_transparency_grid_size", "inactive_icon_fade",
                          "zoom_levels_list", "color", "swatch_button_size", "swatch_grid_size", "swatch_row", "icon"};
    for (const char *key : keys) EXPECT_TRUE(first.count(key)) << key;
    ASSERT_TRUE(first.count("remember_canvas"));
    EXPECT_EQ(first["remember_canvas"]->tokens, std::vector<std::string>{"yes"});
    ASSERT_TRUE(first.count("zoom_levels_list"));
    EXPECT_EQ(first["zoom_levels_list"]->tokens.size(), 31u);

    // Collects the colour names in file order, so a swapped, missing or extra line fails as well
    // as a misspelt one.
    std::vector<std::string> colours;
    for (const SettingLine &line : lines)
        if (line.key == "color" && !line.tokens.empty()) colours.push_back(line.tokens[0]);
    EXPECT_EQ(colours, (std::vector<std::string>{"base", "window_border1", "window_border2", "scaler", "box_border",
                                                 "topbar1", "topbar2", "canvas1", "canvas2", "selection_tint", "tooltip_bg",
                                                 "popup_bg"}));
}

TEST(DeliveredSettings, IconLinesRestateTheBuiltInTable) {
    int seen = 0;
    for (const SettingLine &line : read_settings()) {
        if (line.key != "icon") continue;
        // The name and its eight numbers. This must stop the test, because the loop below indexes
        // up to token 8.
        ASSERT_EQ(line.tokens.size(), 9u) << line.tokens[0];
        i32 icon = icon_from_name(Span{(i64)line.tokens[0].size(), line.tokens[0].data()});
        // Index 0 stands for no icon, so an unknown name ends the test before the table is read.
        ASSERT_GT(icon, 0) << line.tokens[0];
        const IconEntry &e = icon_table[icon];
        // The file's order: cell w, cell h, source x, y, w, h, offset x, y.
        const i64 expected[] = {e.cell_w, e.cell_h, e.source_x, e.source_y, e.source_w, e.source_h, e.offset_x, e.offset_y};
        for (int k = 0; k < 8; k++) EXPECT_EQ(std::stoll(line.tokens[1 + (size_t)k]), expected[k]) << line.tokens[0] << " number " << k;
        seen++;
    }
    // Entry 0 has no line of its own, hence one less than the table size.
    EXPECT_EQ(seen, IconName::COUNT - 1);
}
