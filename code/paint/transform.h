// Scaling and turning the floating selection by the handles on its frame.
// Every step resamples the picture as it floated before the first handle
// drag: bilinear while the pointer moves, the image operations' resample
// filter once the drag ends.
#pragma once
#include "paint_target.h"

// The canvas point (x, y) in the untransformed picture of ow x oh pixels,
// continuous coordinates: (0, 0) its top-left corner, (ow, oh) the opposite one.
void shape_inverse(const FloatShape *shape, i64 ow, i64 oh, f64 x, f64 y, f64 *u, f64 *v);
// Upright or turned by quarters: the sides run along pixel edges.
bool shape_square_to_pixels(const FloatShape *shape);
// The canvas pixels the shape covers, whole pixels.
Rect shape_bounds(const FloatShape *shape);
// The picture resampled into the shape, bilinear, over the pixels of bounds
// (out holds bounds.w * bounds.h); outside the picture is transparent.
void transform_bilinear(const u32 *source, i64 ow, i64 oh, const FloatShape *shape, Rect bounds, u32 *out);
// The same with the resample filter for the scaling and exact quarter turns;
// other angles turn the scaled picture bilinearly. False without memory.
bool transform_quality(const u32 *source, i64 ow, i64 oh, const FloatShape *shape, Rect bounds, u32 *out);

struct ShapeDrag {
    u8 handle;            // 0-7 the frame's, TRANSFORM_ROTATE
    f64 dx, dy;           // pointer movement since the press, canvas pixels
    f64 press_x, press_y; // the press, canvas pixels (for turning)
    bool keep_aspect;     // SHIFT on a frame handle
    bool about_centre;    // ALT
    bool snap_angle;      // SHIFT on the rotation handle: 15 degree steps
};
// The shape a handle drag makes of start, sizes whole pixels held at
// 1 ... IMAGE_MAX_SIDE and the covered pixels within the image limits.
FloatShape drag_shape(const FloatShape *start, const ShapeDrag *drag);
FloatShape clamp_shape(FloatShape shape);

// The handles' squares are this many window pixels across, their centres
// TRANSFORM_HANDLE_OFFSET outside the frame.
enum : i64 { TRANSFORM_HANDLE_SIDE = 7, TRANSFORM_HANDLE_OFFSET = 4 };
// The handles' centres in window pixels: the frame's eight, then the rotation handle.
void transform_handle_points(const FloatShape *shape, const ViewState *view, f64 points[TRANSFORM_HANDLES][2]);
// The frame's corners in window pixels, clockwise from the picture's top-left.
void transform_frame_corners(const FloatShape *shape, const ViewState *view, f64 corners[4][2]);
// The handle (0 ... TRANSFORM_HANDLES - 1) under the window position, or -1.
int transform_handle_at(const SelectionState *selection, const ViewState *view, i64 window_x, i64 window_y);
// The handles' window positions for the view; shown only while a selection
// tool is in use and the picture floats.
void place_transform_handles(PaintTarget *target);
// Press, drag and release on a handle (grab targets GRAB_TRANSFORM_FIRST ...).
u32 transform_handle_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// ESC during a handle drag: the shape before the press. False when no drag is in progress.
bool cancel_transform_drag(PaintTarget *target);
// The picture no longer comes from the transform's original (anchored, dropped, lifted anew).
void forget_transform(SelectionState *selection);
// Size in whole pixels and angle in degrees (0 ... 360) for the read-out.
void transform_readout_values(const SelectionState *selection, i64 *width, i64 *height, f64 *degrees);
