// Image operations: flips, quarter turns, inverted colours and resampling,
// on the selected pixels when there is a selection and on the whole picture
// otherwise, each one undo step. The pixel kernels are exposed for the
// benchmarks and tests.
#pragma once
#include "paint_target.h"

enum ImageOp : u8 {
    IMAGE_FLIP_X = 1,  // mirrored left to right
    IMAGE_FLIP_Y = 2,  // mirrored top to bottom
    IMAGE_ROTATE_LEFT = 3,
    IMAGE_ROTATE_RIGHT = 4,
    IMAGE_INVERT = 5,  // colour channels inverted, alpha kept
    IMAGE_RESAMPLE = 6,
};

// Refused with PAINT_REFUSED, and canvas, selection and history as they
// were, when memory runs out. A plain selection that turns is lifted first
// and stays floating over the same centre.
u32 run_image_op(PaintTarget *target, u8 op);
// The selection's picture, or the whole picture, resampled to width x height.
// Refused with a message outside the image limits.
u32 resample_image_to(PaintTarget *target, i64 width, i64 height);
// The size resample_image_to starts from: the selection's, or the picture's.
void image_op_size(const PaintTarget *target, i64 *width, i64 *height);

// Turns and mirrors a freshly decoded picture so that it stands as its EXIF
// orientation (1 to 8) says: a quarter turn into a new buffer when the
// orientation has one, then any mirroring in place. False, and the picture
// as it was, when the turned buffer cannot be had; 1 and unknown values
// change nothing.
bool orient_picture(Image *picture, u8 orientation);

// Undo and redo of a step on the floating picture; the record keeps the
// rectangle (and the resampled picture) of the other side.
u32 replay_floating_step(PaintTarget *target, UndoRecord *record, bool forwards);

// ---------------------------------------------------------------- kernels
// Out of place; destination and source never overlap. Rotations write an
// h x w picture.
void flip_x_pixels(const u32 *source, u32 *out, i64 width, i64 height);
void flip_y_pixels(const u32 *source, u32 *out, i64 width, i64 height);
void invert_pixels(const u32 *source, u32 *out, i64 count);
void rotate_pixels(const u32 *source, u32 *out, i64 width, i64 height, bool clockwise);
// Straight alpha in and out, premultiplied while filtering: an area average
// where a side shrinks, Catmull-Rom bicubic where it grows. False when the
// few rows of scratch memory cannot be had.
bool resample_pixels(const u32 *source, i64 width, i64 height, u32 *out, i64 out_width, i64 out_height);
// The same in two parts, so the scratch is had before anything changes:
// null when it cannot be; the work is for one size to another.
struct ResampleWork;
ResampleWork *resample_prepare(i64 width, i64 height, i64 out_width, i64 out_height);
void resample_run(ResampleWork *work, const u32 *source, u32 *out);
void resample_release(ResampleWork *work);  // takes null
// The widest kernels the processor has are used, up to this level; tests
// lower it so the narrower ones run on a machine that has the wide ones.
enum ResampleKernels : u8 { RESAMPLE_PLAIN, RESAMPLE_SSE2, RESAMPLE_AVX2 };
void resample_limit_kernels(ResampleKernels most);
