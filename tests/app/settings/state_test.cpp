// The session record: a round trip through the file, the files that must be
// refused, the window-size floor, and portable mode never touching the file.
#include <cmath>
#include <cstring>

#include "paint/paint_document.h"
#include "install_fixture.h"

class State : public InstallFixture {
protected:
    static std::string bytes_of(const StateRecord &r) { return std::string((const char *)&r, sizeof r); }

    // A record as a previous run would have written it, with every value away from its default.
    static StateRecord sample_record(void) {
        StateRecord r;
        memset(&r, 0, sizeof r);
        r.version = 2;
        r.flags = STATE_FLAG_ALWAYS_ON_TOP | STATE_FLAG_SECOND_COLOUR_ACTIVE | STATE_FLAG_FILL_CONTIGUOUS;
        r.window_x = -20;
        r.window_y = 30;
        r.window_width = 900;
        r.window_height = 500;
        r.reserved = 7;
        r.canvas_width = 640;
        r.canvas_height = 480;
        const f32 c1[4] = {0.25f, 0.5f, 0.75f, 1}, c2[4] = {1, 0, 0, 0.5f};
        memcpy(r.colour1, c1, sizeof c1);
        memcpy(r.colour2, c2, sizeof c2);
        r.tool = TOOL_FILL;
        r.brush_size = 5;
        r.air_brush_size = 33;
        r.air_brush_density = 9;
        r.eraser_size = 12;
        r.zero[STATE_BRUSH_SHAPE_BYTE] = BRUSH_SHAPE_SOFT;
        r.fill_tolerance = 40;
        r.select_fill_tolerance = 200;
        return r;
    }
};

TEST_F(State, RecordRoundTrip) {
    write("cache/pellimo.state", bytes_of(sample_record()));
    ASSERT_EQ(load_state(), STATE_APPLIED);
    EXPECT_EQ(g_colours.active, ACTIVE_COLOUR_2);  // the second colour restored as active
    EXPECT_TRUE(g_session.always_on_top);
    EXPECT_EQ(g_tools.strokes.replace_alpha, 0);
    EXPECT_EQ(g_tools.fill_contiguous, 1);
    EXPECT_EQ(g_tools.select_fill_contiguous, 0);
    EXPECT_EQ(g_session.window_x, -20);
    EXPECT_EQ(g_session.window_height, 500);
    EXPECT_EQ(g_session.canvas_width, 640u);
    EXPECT_FLOAT_EQ(g_colours.colour1.b, 0.75f);
    EXPECT_FLOAT_EQ(g_colours.colour2.a, 0.5f);
    EXPECT_EQ(g_tools.current_tool, TOOL_FILL);
    EXPECT_EQ(g_tools.last_tool, TOOL_FILL);
    EXPECT_EQ(g_tools.strokes.air_brush_density, 9);
    EXPECT_EQ(g_tools.strokes.brush_shape, BRUSH_SHAPE_SOFT);
    EXPECT_EQ(g_tools.select_fill_tolerance, 200);

    // Written back from the live values, the reserved byte kept. A longer file
    // is replaced, not overwritten in place (its tail would stop it being read).
    g_paint_document.canvas.image.width = 640;
    g_paint_document.canvas.image.height = 480;
    g_paint_document.tools.strokes.brush_size = 6;
    write("cache/pellimo.state", std::string(113, 'x'));
    ASSERT_EQ(save_state(), 0);
    StateRecord expected = sample_record();
    expected.brush_size = 6;
    EXPECT_EQ(read("cache/pellimo.state"), bytes_of(expected));
}

TEST_F(State, LiveWindowIsWhatIsSaved) {
    // The client rectangle is remembered, not the frame around it.
    WindowRecord window = {};
    window.client_x = 11;
    window.client_y = 12;
    window.client_width = 1000;
    window.client_height = 600;
    window.window_x = 5;
    window.window_y = -10;
    window.window_width = 1012;
    window.window_height = 630;
    window.flags = WINDOW_ALWAYS_ON_TOP;
    g_app.main_window = &window;
    g_paint_document.tools.last_tool = TOOL_ERASER;
    g_paint_document.tools.current_tool = TOOL_PAN;  // held temporarily: not what is remembered
    ASSERT_EQ(save_state(), 0);
    StateRecord r;
    std::string bytes = read("cache/pellimo.state");
    ASSERT_EQ(bytes.size(), sizeof r);
    memcpy(&r, bytes.data(), sizeof r);
    EXPECT_EQ(r.version, 2u);
    EXPECT_EQ(r.flags, STATE_FLAG_ALWAYS_ON_TOP | STATE_FLAG_REPLACE_ALPHA | STATE_FLAG_FILL_CONTIGUOUS |
                           STATE_FLAG_SELECT_FILL_CONTIGUOUS);
    EXPECT_EQ(r.window_x, 11);
    EXPECT_EQ(r.window_width, 1000);
    EXPECT_EQ(r.tool, TOOL_ERASER);
    EXPECT_EQ(i32(r.brush_size), 1);  // copied out: the field is not aligned
}

TEST_F(State, RefusedFilesLeaveTheDefaults) {
    struct Case {
        const char *what;
        std::string bytes;
        StateResult result;
        bool size_floor;
    };
    StateRecord small = sample_record();
    small.window_width = 100;
    small.window_height = 10;
    StateRecord v1 = small;
    v1.version = 1;
    const Case cases[] = {
        {"three bytes", std::string("\x02\0\0", 3), STATE_TOO_SHORT, false},
        {"four bytes", std::string("\x02\0\0\0", 4), STATE_WRONG_SIZE, true},
        {"113 bytes", bytes_of(small) + "x", STATE_WRONG_SIZE, true},
        {"111 bytes", bytes_of(small).substr(0, 111), STATE_WRONG_SIZE, true},
        {"version 1", bytes_of(v1), STATE_WRONG_VERSION, true},
    };
    for (const Case &c : cases) {
        reset_values();
        // A tiny remembered window, as if a previous file had been applied.
        g_session.window_width = 10;
        g_session.window_height = 5;
        write("cache/pellimo.state", c.bytes);
        EXPECT_EQ(load_state(), c.result) << c.what;
        EXPECT_EQ(g_colours.active, ACTIVE_COLOUR_1) << c.what;
        EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH) << c.what;
        EXPECT_EQ(g_session.canvas_width, 0u) << c.what;
        EXPECT_EQ(g_session.window_width, c.size_floor ? 250 : 10) << c.what;
        EXPECT_EQ(g_session.window_height, c.size_floor ? 40 : 5) << c.what;
    }
    // A valid record with a tiny window is applied and raised to the floor.
    reset_values();
    write("cache/pellimo.state", bytes_of(small));
    EXPECT_EQ(load_state(), STATE_APPLIED);
    EXPECT_EQ(g_session.window_width, 250);
    EXPECT_EQ(g_session.window_height, 40);
}

// One value the program cannot use costs that value alone: it takes its
// default, and the placement, colours and tools of the record still apply.
TEST_F(State, AnOutOfRangeFieldFallsBackAloneToItsDefault) {
    struct Case {
        const char *what;
        void (*damage)(StateRecord *r);
        bool (*defaulted)(void);
    };
    const Case cases[] = {
        {"huge canvas", [](StateRecord *r) { r->canvas_width = r->canvas_height = 60000; },
         [] { return g_session.canvas_width == 0; }},
        {"tool 14", [](StateRecord *r) { r->tool = 14; }, [] { return g_tools.current_tool == TOOL_BRUSH; }},
        {"NaN colour", [](StateRecord *r) { r->colour2[1] = NAN; },
         [] { return g_colours.colour2.g == working_colours_initial().colour2.g; }},
        {"huge window", [](StateRecord *r) { r->window_width = 1 << 30; },
         [] { return g_session.window_width == 1280; }},
        {"window far away", [](StateRecord *r) { r->window_x = 1 << 20; },
         [] { return g_session.window_x == INT32_MIN; }},
        {"negative brush", [](StateRecord *r) { r->brush_size = -4; }, [] { return g_tools.strokes.brush_size == 1; }},
        {"negative density", [](StateRecord *r) { r->air_brush_density = -5; },
         [] { return g_tools.strokes.air_brush_density == tool_state_initial().strokes.air_brush_density; }},
    };
    for (const Case &c : cases) {
        reset_values();
        StateRecord r = sample_record();
        c.damage(&r);
        write("cache/pellimo.state", bytes_of(r));
        EXPECT_EQ(load_state(), STATE_OUT_OF_RANGE) << c.what;
        EXPECT_TRUE(c.defaulted()) << c.what;
        // The rest of the record: every case leaves these untouched.
        EXPECT_EQ(g_colours.active, ACTIVE_COLOUR_2) << c.what;
        EXPECT_FLOAT_EQ(g_colours.colour1.b, 0.75f) << c.what;
        EXPECT_EQ(g_session.window_y, 30) << c.what;
        EXPECT_EQ(g_session.window_height, 500) << c.what;
        EXPECT_EQ(g_tools.strokes.eraser_size, 12) << c.what;
        EXPECT_EQ(g_tools.select_fill_tolerance, 200) << c.what;
    }
}

// A typed value beyond what the record holds is stored clamped, so that it
// reads back at the next start instead of being refused.
TEST_F(State, TypedValuesBeyondTheRecordAreStoredClamped) {
    g_paint_document.tools.strokes.air_brush_density = -5;
    g_paint_document.tools.strokes.brush_size = 100000;
    ASSERT_EQ(save_state(), 0);
    reset_values();
    EXPECT_EQ(load_state(), STATE_APPLIED);
    EXPECT_EQ(g_tools.strokes.air_brush_density, 0);
    EXPECT_EQ(g_tools.strokes.brush_size, STATE_MAX_TOOL_SIZE);
}

// While values keep changing the file is written at most once per half
// second; a forced flush (a drag ended, the exit) writes what waits at once.
TEST_F(State, WritesAreCoalesced) {
    i64 t = 1000000000;
    request_state_save();
    EXPECT_EQ(flush_state_save(t, false), -1);
    ASSERT_TRUE(exists("cache/pellimo.state"));
    for (i32 step = 1; step <= 40; step++) {
        g_paint_document.tools.strokes.brush_size = step;
        request_state_save();
        i64 due = flush_state_save(t + step * 10000, false);
        EXPECT_EQ(due, t + STATE_WRITE_INTERVAL_US) << step;
    }
    EXPECT_NE(read("cache/pellimo.state").substr(94, 4), std::string("\x28\0\0\0", 4));
    EXPECT_EQ(flush_state_save(t + 410000, true), -1);
    EXPECT_EQ(read("cache/pellimo.state").substr(94, 4), std::string("\x28\0\0\0", 4));
    EXPECT_EQ(flush_state_save(t + 420000, true), -1);  // nothing waits: nothing written
}

TEST_F(State, PortableModeNeverReadsOrWrites) {
    g_app.portable_mode = true;
    EXPECT_EQ(save_state(), 0);
    EXPECT_FALSE(exists("cache/pellimo.state"));

    write("cache/pellimo.state", bytes_of(sample_record()));
    EXPECT_EQ(load_state(), STATE_MISSING);
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
    g_paint_document.tools.strokes.brush_size = 9;
    EXPECT_EQ(save_state(), 0);
    EXPECT_EQ(read("cache/pellimo.state"), bytes_of(sample_record()));
}

TEST_F(State, MissingCacheDirectoryFailsQuietly) {
    rmdir(path("cache").c_str());
    EXPECT_EQ(load_state(), STATE_MISSING);
    EXPECT_NE(save_state(), 0);
}
