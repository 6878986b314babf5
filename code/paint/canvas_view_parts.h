// The pieces the canvas view's files share: the picture sampler, contrast
// outlines and the layers drawn over the picture. Only the canvas view uses them.
#pragma once
#include "paint/canvas_view.h"

// How an image lands on the window: pixel (0, 0) at (x, y); above zoom 1 each
// image pixel is a multiplier-square block, below it each window pixel stands
// for a divisor-square block of image pixels. One of the two is 1.
struct PictureMapping {
    const u32 *pixels;
    i64 width, height;  // rows are width pixels apart
    i64 x, y;
    i64 multiplier, divisor;
};

enum PictureMode : u8 {
    PICTURE_STORE,         // pixels (or block averages) stored as they are
    PICTURE_OVER_CHECKER,  // composited over the window-anchored checker
    PICTURE_BLEND,         // composited over what the surface holds
};

// Samples the mapping into area (clipped to the surface and to the image's
// screen extent). Below zoom 1, PICTURE_STORE averages all four channels over
// the block; the other modes average alpha over the block and the colour over
// the samples that are not fully transparent, so those lower the alpha but do
// not darken the colour. A block cut by the image's edge averages what is there.
void draw_picture(Surface *surface, Rect area, const PictureMapping *map, PictureMode mode,
                  i64 checker_cell);

// The checker colour of window pixel (x, y), both non-negative.
static inline u32 checker_colour(i64 x, i64 y, i64 cell) {
    return ((x / cell + y / cell) & 1) ? CANVAS_CHECKER_LIGHT : CANVAS_CHECKER_DARK;
}

// Black or white, whichever stands out against the pixel.
u32 contrast_pixel(u32 pixel);
// Top and bottom rows, left and right columns of r with contrast pixels; each
// pixel is turned once even where the sides meet.
void draw_contrast_outline(Surface *surface, Rect clip, Rect r);

// The selection layer: the tint of selected pixels or the floating picture,
// then the outline of the selection rectangle. picture is the canvas's screen
// rectangle ∩ the drawable area.
void draw_selection(Surface *surface, Rect area, Rect picture, const CanvasScene *scene);
// The freehand outline being traced: its points joined by a line of contrast
// pixels inside area, each pixel turned once where the line crosses itself.
// The open text box: its rendered text, a frame around it and the caret.
void draw_text_box(Surface *surface, Rect area, const CanvasScene *s);
void draw_freehand_outline(Surface *surface, Rect area, const CanvasScene *scene);
// The current tool's pointer preview; returns the window area the erase of
// the next repaint must cover, empty when the tool leaves that to others.
Rect draw_tool_preview(Surface *surface, Rect area, const CanvasScene *scene);
