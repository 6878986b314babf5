// The shape tool's rasterisers: a line, a rectangle and an ellipse between
// two canvas pixels, outline or filled, as a coverage byte per pixel
// (anti-aliased, or hard pixel edges).
#pragma once
#include "foundation/types.h"

enum : u8 { SHAPE_LINE = 0, SHAPE_RECTANGLE = 1, SHAPE_ELLIPSE = 2 };

struct ShapeSpec {
    i64 ax, ay, bx, by;  // canvas pixels: the line's ends, the corners of the others (both included)
    u8 kind;             // SHAPE_*
    bool filled;         // rectangle and ellipse
    bool hard_edges;     // every pixel is covered wholly or not at all
    i32 size;            // the line's width and the outline's thickness, from 1
};

// The pixels the shape can cover.
Rect shape_bounds(const ShapeSpec *spec);

// Coverage (0 ... 255) of the box's pixels, box.w per row; box need not lie
// inside shape_bounds.
void shape_coverage(const ShapeSpec *spec, Rect box, u8 *coverage);

// SHIFT's constraint: lines at multiples of 15 degrees, squares and circles.
void constrain_shape(u8 kind, i64 ax, i64 ay, i64 *bx, i64 *by);

// colour laid over pixel with its alpha scaled by coverage, by the paint blend.
u32 blend_covered(u32 pixel, u32 colour, u32 coverage);
