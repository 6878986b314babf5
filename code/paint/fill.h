// The region search behind the fill tool and the fill selection, and the
// fill tool itself.
#pragma once
#include "paint_target.h"
#include "platform/platform.h"

struct RegionSearch;
// Takes the pixels x0..x1 (inclusive) of row y; the search has already marked them visited.
typedef void (*RegionTakeSpan)(RegionSearch *search, i64 y, i64 x0, i64 x1);

struct RegionSearch {
    const u32 *pixels;  // read only: matching always looks at the pixel as it was
    i64 width, height;
    u8 *visited;        // width * height bytes; null in global mode, which looks at each pixel once
    u32 seed;
    u8 tolerance;
    u8 lower[4], upper[4];  // per byte of the seed, bytes in memory order B, G, R, A
    u8 in_range[256];       // bit k: byte k of a matching pixel may have this value
    i64 min_x, min_y, max_x, max_y;  // bounding box of the taken pixels, starting at the seed
    RegionTakeSpan take_span;
    // What the take step writes.
    u32 *target_pixels;
    CanvasState *canvas;  // when set, each span is announced to its committed copy before it changes
    u32 fill_pixel;
    bool store;         // the fill pixel replaces instead of being blended
    u8 *target_mask;
    u8 mask_value;
    bool taken_stop_matching;  // taking makes a pixel unlike the seed, so no visited buffer is needed
    bool failed;        // the work list could not grow; the region was left unfinished
};

enum RegionResult : i32 { REGION_OK = 0, REGION_NO_MEMORY = 1, REGION_OUTSIDE = 2 };

// Prepares a search of the seed at (x, y); the take step and its fields are the caller's.
void region_search_begin(RegionSearch *search, const u32 *pixels, i64 width, i64 height, i64 x, i64 y,
                         u8 tolerance);
bool region_matches(const RegionSearch *search, i64 x, i64 y);

// Takes every pixel of the canvas that matches (global) or the 4-connected
// region around the seed (contiguous). The box fields say what was reached.
i32 region_search_run(RegionSearch *search, i64 seed_x, i64 seed_y, bool contiguous);

// The fill tool's take step: pixel stored, or blended unless replace_alpha
// or the pixel is opaque; writes go to target.
void fill_take_span(RegionSearch *search, i64 y, i64 x0, i64 x1);
void fill_search_prepare(RegionSearch *search, u32 *target, u32 pixel, bool replace_alpha);

// Recolours from (x, y) with pixel as fill_event does, and commits one undo step.
u32 fill_at(PaintTarget *target, i64 x, i64 y, u32 pixel);

// The fill tool's canvas events: a left press fills with Colour 1, a right press with Colour 2.
u32 fill_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
