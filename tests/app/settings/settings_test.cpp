// The settings reader: line syntax, value types, every key, and the limits
// that keep outside numbers from becoming huge allocations.
#include <cstddef>
#include <vector>

#include "foundation/stdout_capture.h"
#include "install_fixture.h"
#include "ui/node.h"

// Feeds settings text to apply_settings, or a whole file to load_settings, and checks what arrives
// in the globals g_settings, g_theme, g_view, g_swatches and icon_table and in the plug-in host's
// options. Since these are shared, the table of single values resets them before each case, while
// other tests apply several texts in a row and rely on what the earlier ones left. A recurring
// rule is that an unusable line is skipped and the value before it stays. The last tests compare
// the delivered file with the built-in defaults and check that a missing or oversized file changes
// nothing.
class Settings : public InstallFixture {};

// One row of the single-value table. The reader is a function pointer returning i64, so booleans,
// colours, counts and host options can share one table and one comparison.
struct ValueCase {
    const char *text;
    i64 (*read)(void);
    i64 expected;
};

static i64 snap(void) { return g_settings.snap_window_to_edges; }
static i64 remember(void) { return g_settings.remember_canvas; }
static i64 recent_max(void) { return g_settings.max_recent_files; }
static i64 base(void) { return g_theme.base; }
static i64 tooltip(void) { return g_theme.tooltip_bg; }
static i64 grid(void) { return g_theme.canvas_transparency_grid_size; }
// Scales to thousandths and rounds, so a fraction that binary floating point cannot hold exactly
// still compares as a whole number: 0.35 reads as 350.
static i64 fade_milli(void) { return (i64)(g_theme.inactive_icon_fade * 1000 + 0.5f); }
static i64 center(void) { return g_view.zoom_center_on_window; }
static i64 jpeg_quality(void) { return host_option(SPAN_LITERAL("jpeg_quality")); }
static i64 gif_dither(void) { return host_option(SPAN_LITERAL("gif_dither")); }
static i64 over_colour2(void) { return g_settings.jpeg_over_colour2; }
static i64 scale(void) { return g_settings.ui_scale; }

TEST_F(Settings, SingleValues) {
    // Some expected values are derived. A theme colour is stored with alpha in the top byte, so
    // "#1234" doubles its digits to 11 22 33 44 and gives 0x44112233. Without the "#", 300 is a
    // decimal red component cut to its low byte, 300 - 256 = 44 = 0x2C, with green and blue 0 and
    // full alpha. Underscores inside numbers are skipped, so "1_5" is 15. For the switches, words
    // such as yes, ok and true count in either case, and other text turns them off.
    static const ValueCase cases[] = {
        {"snap_window_to_edges  TRUE", snap, 1},
        {"snap_window_to_edges 2", snap, 0},
        {"snap_window_to_edges", snap, 0},
        {"snap_window_to_edges yEs \t\r\n", snap, 1},
        {"snap_window_to_edges yes please", snap, 0},
        {"snap_window_to_edges\tY", snap, 1},
        {"remember_canvas oK", remember, 1},
        {"remember_canvas 1", remember, 1},
        {"Remember_canvas 1", remember, 0},  // keys are case-sensitive
        {"max_recent_files 1_5", recent_max, 15},
        {"max_recent_files 7abc", recent_max, 7},
        {"max_recent_files -3", recent_max, 0},
        {"max_recent_files 99999999999999999999999", recent_max, 10},
        {"max_recent_files 3\nmax_recent_files 4", recent_max, 4},
        {"color base #fff", base, 0xFFFFFFFF},
        {"color base #00000080", base, 0x80000000},
        {"color base", base, 0xFFDFE9F5},  // a colour that does not read keeps the one before
        {"color base #12345", base, 0xFFDFE9F5},
        {"color base #123456789", base, 0xFFDFE9F5},
        {"color base #ZZZ", base, 0xFFDFE9F5},
        {"color base #fffx", base, 0xFFDFE9F5},
        {"color base #1234", base, 0x44112233},
        {"color base #abCDef", base, 0xFFABCDEF},
        {"color base 300", base, 0xFF2C0000},
        {"color base red", base, 0xFFDFE9F5},
        {"color nothing #000", base, 0xFFDFE9F5},
        {"// color base #000", base, 0xFFDFE9F5},
        {"//color base #000\n  \t color base #000", base, 0xFF000000},
        {"color base #000 // a note", base, 0xFF000000},
        {"color tooltip_bg #EEEEEEDD", tooltip, 0xDDEEEEEE},
        {"canvas_transparency_grid_size 8", grid, 8},
        {"canvas_transparency_grid_size 0", grid, 20},
        {"canvas_transparency_grid_size 5000", grid, 20},
        {"inactive_icon_fade 0.5", fade_milli, 500},
        {"inactive_icon_fade 0_.2_5", fade_milli, 250},
        {"inactive_icon_fade -0.5", fade_milli, 350},
        {"inactive_icon_fade 1_0", fade_milli, 350},
        {"zoom_center_on_window yes", center, 1},
        // The encoders' options go to the plug-in host.
        {"jpeg_quality 40", jpeg_quality, 40},
        {"jpeg_quality 100", jpeg_quality, 100},
        {"jpeg_quality 0", jpeg_quality, 92},
        {"jpeg_quality 101", jpeg_quality, 92},
        {"gif_dither no", gif_dither, 0},
        {"gif_dither yes", gif_dither, 1},
        {"jpeg_background color2", over_colour2, 1},
        {"jpeg_background white", over_colour2, 0},
        {"jpeg_background colour2", over_colour2, 0},
        {"ui_scale 2", scale, 2},
        {"ui_scale 3", scale, 3},
        {"ui_scale 2\nui_scale auto", scale, 0},
        {"ui_scale 0", scale, 0},
        {"ui_scale 4", scale, 0},
        {"ui_scale -1", scale, 0},
        {"ui_scale big", scale, 0},
    };
    for (const ValueCase &c : cases) {
        // Without the reset a case would inherit the value of the one before it, and the rows that
        // expect a default would fail.
        reset_values();
        apply_settings(c.text);
        EXPECT_EQ(c.read(), c.expected) << c.text;
    }
}

// Every line that cannot be used is named with its number, and what it would
// have set keeps its value.
TEST_F(Settings, ReportsUnusableLinesWithTheirNumber) {
    // The capture has to start before the text is applied, because the reports go to standard
    // output while the lines are read.
    StdoutCapture capture;
    apply_settings("// a note\n\nmax_recent_files 4\ncolor base #ZZZ\n  wheel_zoom no\n"
                   "color nothing #000\nmax_recent_files 5000\nswatch_grid_size 2 1\nswatch_row 0 #fff #12\n"
                   "icon NOTHING 1 1 1 1 1 1 1 1\nwheel_zooms no");
    std::string out = capture.finish();
    for (const char *expected :
         {"line 4: color ignored: the colour", "line 5: wheel_zoom ignored: there is no such setting",
          "line 6: color ignored: there is no such interface colour", "line 7: max_recent_files ignored",
          "line 9: swatch_row ignored: a swatch colour", "line 10: icon ignored: there is no such icon"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\nin:\n" << out;
    for (const char *quiet : {"line 1:", "line 2:", "line 3:", "line 8:", "line 11:"})
        EXPECT_EQ(out.find(quiet), std::string::npos) << quiet << "\nin:\n" << out;
    EXPECT_EQ(g_theme.base, 0xFFDFE9F5u);
    EXPECT_EQ(g_settings.max_recent_files, 4);
    EXPECT_FALSE(g_settings.wheel_zooms);
    EXPECT_FLOAT_EQ(swatch_at(&g_swatches, 0, 0)->r, 1);
}

// Copies the table out as floats; its length counts elements, not bytes.
static std::vector<f32> zoom_levels(void) {
    const f32 *levels = (const f32 *)g_view.zoom_levels.data;
    return std::vector<f32>(levels, levels + g_view.zoom_levels.length);
}

TEST_F(Settings, ZoomLevelsList) {
    // "/4" means a quarter and "*4" means four times, while a bare 1 is the unscaled level.
    apply_settings("zoom_levels_list /4 /2 1 *2 *4");
    EXPECT_EQ(zoom_levels(), (std::vector<f32>{0.25f, 0.5f, 1, 2, 4}));

    // Zero, negative and unknown tokens are skipped without stopping the list.
    apply_settings("zoom_levels_list /0 *0 /-4 *-2 2 *x /3x 1.5 /1_0 *99999999999999");
    // Just "/1_0" survives, as 1/10. The bare 2 and 1.5 are skipped as well, and so is the huge
    // factor. The new list replaces the five levels set before.
    EXPECT_EQ(zoom_levels(), (std::vector<f32>{0.1f}));

    apply_settings("zoom_levels_list");
    // An empty list falls back to the single level 1, so there is still a level to use.
    EXPECT_EQ(zoom_levels(), (std::vector<f32>{1}));

    // The table grows past its first 64 entries, and stops at its limit.
    std::string many = "zoom_levels_list";
    for (int i = 0; i < 3000; i++) many += " *2";
    apply_settings(many);
    // Equal levels are not merged, so 3000 tokens are enough to reach the limit; those after it
    // are dropped.
    EXPECT_EQ(g_view.zoom_levels.length, SETTINGS_MAX_ZOOM_LEVELS);
}

TEST_F(Settings, SwatchGridAndRows) {
    apply_settings("swatch_row 0 #ff0000");  // no grid yet: nothing happens
    EXPECT_EQ(g_swatches.cells, nullptr);

    // The grid size can be set once: with cells already allocated, the later "3 3" is ignored and
    // the grid stays 8 by 2.
    apply_settings("swatch_grid_size 8 2\nswatch_row 1 #ff0000 #00ff00\nswatch_grid_size 3 3");
    // This stops the test before swatch_at is used on a grid that was never allocated.
    ASSERT_NE(g_swatches.cells, nullptr);
    EXPECT_EQ(g_swatches.columns, 8);
    EXPECT_EQ(g_swatches.rows, 2);
    Colour red = *swatch_at(&g_swatches, 0, 1), green = *swatch_at(&g_swatches, 1, 1);
    EXPECT_FLOAT_EQ(red.r, 1);
    EXPECT_FLOAT_EQ(red.g, 0);
    EXPECT_FLOAT_EQ(red.a, 1);
    EXPECT_FLOAT_EQ(green.g, 1);
    // Row 1 names two colours, so columns 2 to 7 keep alpha 0, which marks them as unset.
    for (i32 column = 2; column < 8; column++) EXPECT_EQ(swatch_at(&g_swatches, column, 1)->a, 0) << column;
    EXPECT_EQ(swatch_at(&g_swatches, 0, 0)->a, 0);

    // More colours than columns stop at the last column; rows past the grid are ignored.
    apply_settings("swatch_row 0 #111 #111 #111 #111 #111 #111 #111 #111 #111 #111 #111\nswatch_row 2 #fff");
    EXPECT_FLOAT_EQ(swatch_at(&g_swatches, 7, 0)->r, 0x11 / 255.0f);
    // Eleven colours were given for eight columns. A ninth spilling into the next row would put
    // 0x11 into the blue of this red cell.
    EXPECT_EQ(swatch_at(&g_swatches, 0, 1)->b, 0);

    apply_settings("swatch_button_size 20 22");
    EXPECT_EQ(g_swatches.cell_w, 20);
    EXPECT_EQ(g_swatches.cell_h, 22);
}

TEST_F(Settings, SwatchGridRefusals) {
    static const char *const refused[] = {"swatch_grid_size 8 0", "swatch_grid_size 0 4", "swatch_grid_size 100000 2",
                                          "swatch_grid_size 2 99999999999999999"};
    // No reset is needed between the cases, because each refusal has to leave the grid unallocated
    // and the initial 10 columns in place.
    for (const char *text : refused) {
        apply_settings(text);
        EXPECT_EQ(g_swatches.cells, nullptr) << text;
        EXPECT_EQ(g_swatches.columns, 10) << text;
    }
    apply_settings("swatch_button_size 0 18\nswatch_button_size 18");
    EXPECT_EQ(g_swatches.cell_w, 18);
}

// Compares the eight numbers that an icon line carries.
static bool same_entry(const IconEntry &a, const IconEntry &b) {
    return a.cell_w == b.cell_w && a.cell_h == b.cell_h && a.offset_x == b.offset_x && a.offset_y == b.offset_y &&
           a.source_x == b.source_x && a.source_y == b.source_y && a.source_w == b.source_w &&
           a.source_h == b.source_h;
}

TEST_F(Settings, IconEntries) {
    // A copy, not a reference, because the lines below write into the table.
    const IconEntry plus = icon_table[IconName::PLUS];
    // These are the built-in numbers for PLUS, so applying them leaves the entry equal to the
    // copy.
    apply_settings("icon PLUS 13 13 68 18 8 8 2 2");
    EXPECT_TRUE(same_entry(icon_table[IconName::PLUS], plus));

    apply_settings("icon PLUS -1 2");  // missing numbers are 0
    EXPECT_TRUE(same_entry(icon_table[IconName::PLUS], IconEntry{-1, 2, 0, 0, 0, 0, 0, 0}));

    // One number out of range refuses the whole line, so the valid 1 to 7 before 99999 are not
    // stored either. Icon names are case-sensitive, so "plus" finds nothing.
    apply_settings("icon PLUS 1 2 3 4 5 6 7 99999\nicon NOT_AN_ICON 1 2 3 4 5 6 7 8\nicon plus 1");
    EXPECT_TRUE(same_entry(icon_table[IconName::PLUS], IconEntry{-1, 2, 0, 0, 0, 0, 0, 0}));
}

// The delivered file restates the built-in defaults, apart from remember_canvas.
TEST_F(Settings, DeliveredFileRestatesTheDefaults) {
    // The macro is joined to the literal as text, so its value has to end in a slash.
    std::ifstream in(PELLIMO_SOURCE_DIR "data/config/settings.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that failed to open reads as empty text. Without this check many comparisons below
    // would pass merely because nothing had been applied.
    ASSERT_FALSE(text.str().empty());
    write("config/settings.txt", text.str());
    IconEntry before[ICON_TABLE_COUNT];
    // The built-in entries have to be saved before load_settings, which overwrites the same table.
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) before[i] = icon_table[i];

    load_settings();
    // The one value that differs from its built-in default, so it also proves that the file was
    // applied.
    EXPECT_TRUE(g_settings.remember_canvas);
    EXPECT_TRUE(g_settings.snap_window_to_edges);
    EXPECT_EQ(g_settings.max_recent_files, 10);
    EXPECT_EQ(host_option(SPAN_LITERAL("jpeg_quality")), HOST_JPEG_QUALITY_DEFAULT);
    EXPECT_EQ(host_option(SPAN_LITERAL("gif_dither")), 1);
    EXPECT_FALSE(g_settings.jpeg_over_colour2);
    EXPECT_EQ(g_settings.ui_scale, 0);
    Theme defaults = theme_defaults();
    // Up to the last field: the padding after it is no value.
    EXPECT_EQ(memcmp(&g_theme, &defaults, offsetof(Theme, selection_tint) + sizeof defaults.selection_tint), 0);
    DynArray defaults_levels = {};
    // The reference list comes from the program's own default function, so the test holds no
    // second copy of the levels to keep in step.
    ASSERT_TRUE(install_default_zoom_levels(&defaults_levels));
    const f32 *expected = (const f32 *)defaults_levels.data;
    EXPECT_EQ(zoom_levels(), std::vector<f32>(expected, expected + defaults_levels.length));
    dynarray_free(&defaults_levels);
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) EXPECT_TRUE(same_entry(icon_table[i], before[i])) << i;

    SwatchGrid palette = swatch_grid_initial();
    // The reference palette is a separate grid with its own cells, which this test has to free at
    // the end.
    ASSERT_TRUE(swatches_allocate(&palette, 10, 4));
    fill_default_palette(&palette);
    // The fixture starts without cells, so these come from the swatch lines of the file.
    ASSERT_NE(g_swatches.cells, nullptr);
    for (i32 row = 0; row < 4; row++)
        for (i32 column = 0; column < 10; column++) {
            const Colour a = *swatch_at(&g_swatches, column, row), b = *swatch_at(&palette, column, row);
            EXPECT_FLOAT_EQ(a.r, b.r);
            EXPECT_FLOAT_EQ(a.g, b.g);
            EXPECT_FLOAT_EQ(a.b, b.b);
            EXPECT_FLOAT_EQ(a.a, b.a) << column << "," << row;
        }
    swatches_free(&palette);
}

TEST_F(Settings, MissingOrOversizedFileChangesNothing) {
    // No settings file has been written yet, so this is the missing-file case.
    load_settings();
    EXPECT_EQ(g_theme.base, 0xFFDFE9F5u);
    // The text exceeds the limit by the 16 bytes of its first line. That line is valid and comes
    // first, so a reader that merely cut the file at the limit would turn the base colour black.
    std::string big = "color base #000\n" + std::string(SETTINGS_FILE_LIMIT, ' ');
    write("config/settings.txt", big);
    load_settings();
    EXPECT_EQ(g_theme.base, 0xFFDFE9F5u);
}
