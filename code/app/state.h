// pellimo.state (in the state folder: cache/ beside the program, or the user's
// state folder when installed): the session carried from one run to the next
// (window placement, the two colours, the tool and its options), a fixed 112-byte
// little-endian record, version 2. It is rewritten whenever one of its values
// changes, and neither read nor written in portable mode.
#pragma once
#include <bit>
#include <cstddef>

#include "foundation/types.h"

#pragma pack(push, 1)
struct StateRecord {
    u32 version;
    u8 flags;  // STATE_FLAG_*
    u8 zero[31];  // zero[STATE_BRUSH_SHAPE_BYTE] holds the brush's tip
    i32 window_x, window_y, window_width, window_height;  // outer rectangle, screen pixels
    u8 reserved;  // carried over from the file that was read
    u32 canvas_width, canvas_height;
    f32 colour1[4], colour2[4];  // red, green, blue, alpha in 0..1
    u8 tool;
    i32 brush_size, air_brush_size, air_brush_density, eraser_size;
    u8 fill_tolerance;
    u8 select_fill_tolerance;
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "the state record is written as a byte image");
static_assert(sizeof(StateRecord) == 112, "state record size");
static_assert(offsetof(StateRecord, flags) == 4 && offsetof(StateRecord, window_x) == 36 &&
                  offsetof(StateRecord, window_height) == 48 && offsetof(StateRecord, reserved) == 52 &&
                  offsetof(StateRecord, canvas_width) == 53 && offsetof(StateRecord, canvas_height) == 57 &&
                  offsetof(StateRecord, colour1) == 61 && offsetof(StateRecord, colour2) == 77 &&
                  offsetof(StateRecord, tool) == 93 && offsetof(StateRecord, brush_size) == 94 &&
                  offsetof(StateRecord, eraser_size) == 106 && offsetof(StateRecord, fill_tolerance) == 110 &&
                  offsetof(StateRecord, select_fill_tolerance) == 111,
              "state record layout");

enum : u32 { STATE_VERSION = 2 };
enum : u32 { STATE_BRUSH_SHAPE_BYTE = 30 };
enum : u8 {
    STATE_FLAG_ALWAYS_ON_TOP = 1u << 0,
    STATE_FLAG_SECOND_COLOUR_ACTIVE = 1u << 1,
    STATE_FLAG_REPLACE_ALPHA = 1u << 2,
    STATE_FLAG_FILL_CONTIGUOUS = 1u << 3,
    STATE_FLAG_SELECT_FILL_CONTIGUOUS = 1u << 4,
    STATE_FLAG_PIXEL_GRID = 1u << 5,
    STATE_FLAG_MASK = 0x3f,
};

// Values of the state that no other record owns before the window and the
// canvas exist: where the window goes and how large the first blank canvas is.
struct SessionState {
    i32 window_x, window_y;  // INT32_MIN: centred on the primary monitor
    i32 window_width, window_height;
    bool always_on_top;
    u8 reserved;
    u32 canvas_width, canvas_height;  // 0: no remembered size
};

constexpr SessionState session_state_defaults(void) {
    return SessionState{INT32_MIN, INT32_MIN, 1280, 720, false, 0, 0, 0};
}

extern SessionState g_session;

enum StateResult : i32 {
    STATE_APPLIED = 0,
    STATE_MISSING = 1,        // no file, or portable mode
    STATE_TOO_SHORT = 2,      // below 4 bytes: not even the size floor applies
    STATE_WRONG_SIZE = 3,
    STATE_WRONG_VERSION = 4,
    STATE_OUT_OF_RANGE = 5,   // applied, but values the program cannot use took their defaults
};

// Bounds on restored values, so a damaged file cannot ask for a huge window or canvas.
enum : i64 {
    STATE_MIN_WINDOW_WIDTH = 250,
    STATE_MIN_WINDOW_HEIGHT = 40,
    STATE_MAX_WINDOW_SIDE = 32767,
    STATE_MAX_WINDOW_POSITION = 65535,
    STATE_MAX_TOOL_SIZE = 4096,
    STATE_MAX_DENSITY = 1 << 20,
};

// Reads pellimo.state (skipped in portable mode) and applies it.
StateResult load_state(void);
// The reader proper: applies bytes when they are a whole, valid record; a
// size of 4 bytes or more then raises the window to at least 250 x 40.
StateResult state_apply_bytes(const u8 *bytes, i64 size);

// The record of the current values, flags masked to their six bits.
StateRecord state_record_current(void);
// Writes the record unless portable mode is on (then 0, nothing written);
// otherwise the platform writer's result. An unchanged record is not rewritten.
i32 save_state(void);

enum : i64 { STATE_WRITE_INTERVAL_US = 500000 };

// A value changed: the record is written by flush_state_save, at most once per
// half second while values keep changing (a slider drag), so no drag replaces
// the file on every pointer move.
void request_state_save(void);
// Writes a waiting record when its half second is up, or at once with force
// (a drag ended, the program ends). Returns when the waiting write is due
// (microseconds, platform clock), or -1 when nothing waits.
i64 flush_state_save(i64 now_us, bool force);
