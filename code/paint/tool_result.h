// What a canvas tool or paint operation reports after an event: the effects,
// the canvas pixels to repaint, the read-out, the pointer shape and a tool to
// go back to. The paint core never draws or touches widgets itself; the
// canvas controller of the application carries the report out.
#pragma once
#include "foundation/types.h"
#include "platform/input_codes.h"

// The read-out beside the pointer after the event.
enum : u8 { READOUT_UNCHANGED = 0, READOUT_SHOW = 1, READOUT_HIDE = 2 };
// What it shows; the numbers are the interface's tooltip kinds.
enum : u8 { READOUT_COLOUR_PICK = 1, READOUT_SELECT_RECT = 2, READOUT_RESIZE = 3, READOUT_SWATCH = 4 };

enum { TOOL_RESULT_RECTS = 4 };

struct ToolResult {
    u32 effects;                      // PaintEffect bits
    u8 changed_count;
    Rect changed[TOOL_RESULT_RECTS];  // canvas pixels whose screen area must be repainted
    u8 readout;                       // READOUT_*
    u8 readout_kind;                  // the tooltip kind shown with READOUT_SHOW
    i64 readout_x, readout_y;         // its window position
    u8 cursor;                        // CURSOR_*; 0 leaves the arrow
    u8 tool_request;                  // the tool to choose (not for good), 0 none
};

// The reporting helpers take a null report, as the tests' targets have.
static inline void report_effects(ToolResult *report, u32 effects) {
    if (report) report->effects |= effects;
}

// A full list takes the rest into its last rectangle, so nothing is lost.
static inline void report_changed(ToolResult *report, Rect r) {
    if (!report) return;
    if (report->changed_count < TOOL_RESULT_RECTS) {
        report->changed[report->changed_count++] = r;
        return;
    }
    Rect *last = &report->changed[TOOL_RESULT_RECTS - 1];
    *last = rect_union(*last, r);
}

static inline void report_readout(ToolResult *report, u8 kind, i64 x, i64 y) {
    if (!report) return;
    report->readout = READOUT_SHOW;
    report->readout_kind = kind;
    report->readout_x = x;
    report->readout_y = y;
}

static inline void report_cursor(ToolResult *report, u8 cursor) {
    if (report) report->cursor = cursor;
}

static inline void report_hide_readout(ToolResult *report) {
    if (report) report->readout = READOUT_HIDE;
}
