// The software renderer: the drawing operations every widget, the canvas view,
// the text fields and the tooltip are painted with. Every operation takes the
// surface and the clip first, writes nothing outside either, keeps no state of
// its own and never allocates.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"
#include "platform/platform.h"
#include "ui/font.h"

// The drawing target: width is also the row stride; pixels are 0xAARRGGBB,
// straight alpha, top row first.
struct Surface {
    i64 width, height;
    u32 *pixels;
};

static inline Surface surface_of(BackBuffer *buffer) {
    return Surface{buffer->width, buffer->height, buffer->pixels};
}

// ---------------------------------------------------------------- clipping
// r ∩ clip ∩ the surface, or {0, 0, 0, 0}; safe for any i64 values.
Rect clip_to_surface(const Surface *surface, Rect clip, Rect r);
bool rects_meet(Rect a, Rect b);  // positive-area intersection
// Shapes work out their edges (x + w - 1, a ring at x - 1 ...) in i64; rects
// beyond +-2^62, far outside any window, are not drawn so that cannot overflow.
static inline bool rect_in_range(Rect r) {
    const i64 limit = i64(1) << 62;
    return r.x > -limit && r.x < limit && r.y > -limit && r.y < limit && r.w < limit && r.h < limit;
}

// ---------------------------------------------------------------- blending
// The one compositing rule of the interface: source over destination, both
// straight alpha. Over an opaque destination it is exact integer arithmetic.
u32 blend_pixel(u32 destination, u32 source);
// The same on a surface pixel; the caller has clipped.
void blend_pixel(Surface *surface, i64 x, i64 y, u32 colour);

// Row kernels shared by the fills, blits and the canvas view. They give
// exactly what blend_pixel per pixel gives.
void store_span(u32 *row, i64 count, u32 colour);
void blend_span(u32 *row, i64 count, u32 colour);                 // one colour over a row
void blend_span_pixels(u32 *row, const u32 *source, i64 count);   // source must not overlap row
// fill_rect's rule for one row: stored when opaque, nothing at alpha 0, else blended.
void paint_span(u32 *row, i64 count, u32 colour);

// ---------------------------------------------------------------- fills
void fill_rect(Surface *surface, Rect clip, Rect r, u32 colour);
// For callers that clipped already: r must lie inside the surface.
void fill_rect_unclipped(Surface *surface, Rect r, u32 colour);
// One-pixel outline inside r; a rect narrower or lower than 3 is filled whole.
void draw_outline(Surface *surface, Rect clip, Rect r, u32 colour);
// Bands of the given thickness inside r; -1 is a one-pixel ring just outside r.
void draw_border(Surface *surface, Rect clip, Rect r, i64 thickness, u32 colour);
// 0xFFEEEEEE / 0xFFDDDDDD cells of cell_size pixels, phased from the top-left
// corner of r ∩ clip, so two clips of one rect show a seam.
void fill_checker(Surface *surface, Rect clip, Rect r, i64 cell_size);

// ---------------------------------------------------------------- gradients
// Rows above y0 get c0, rows below y1 get c1, rows between are interpolated in
// all four channels; written as fill_rect writes. y0 == y1 gives c0 on that row.
void fill_vertical_gradient(Surface *surface, Rect clip, Rect r, i64 y0, i64 y1, u32 c0, u32 c1);
// The same across columns.
void fill_horizontal_gradient(Surface *surface, Rect clip, Rect r, i64 x0, i64 x1, u32 c0, u32 c1);
// Every pixel stored, alpha included: for sliders drawn over nothing else.
void fill_horizontal_gradient_opaque(Surface *surface, Rect clip, Rect r, i64 x0, i64 x1, u32 c0,
                                     u32 c1);

// ---------------------------------------------------------------- images and text
// Copies or blends source (clamped to the image) to (x, y) by the image's flags:
// translucent pixels blended, else pixels of alpha >= 128 copied, else rows copied.
void blit_image(Surface *surface, Rect clip, const Image *image, Rect source, i64 x, i64 y);
// Every source alpha scaled by opacity and blended; opacity >= 1 is blit_image.
void blit_image_faded(Surface *surface, Rect clip, const Image *image, Rect source, i64 x, i64 y,
                      f32 opacity);
// Draws UTF-8 text with the pen starting at (x, y) and returns its extent;
// with a null surface it only measures, by the same walk as measure_text.
TextSize draw_text(Surface *surface, Rect clip, const Font *font, i32 x, i32 y, f32 opacity,
                   Span text);

// ---------------------------------------------------------------- widget boxes
enum BoxVariantFlag : u8 {
    BOX_FILL_GIVEN = 1,
    BOX_BORDER_GIVEN = 2,
    BOX_BORDER_TWO_COLOURS = 4,
    BOX_FILL_HORIZONTAL = 8,
    BOX_FILL_VERTICAL = 16,
};
enum BoxVariantIndex { BOX_NORMAL = 0, BOX_HOVERED = 1, BOX_ACTIVE = 2, BOX_ACTIVE_HOVERED = 3 };

// The record is packed to its 70 bytes: read its colours by value (u32 c =
// v.fill1), never bind a reference or pointer to one, which would be misaligned.
#pragma pack(push, 1)
// fill1 is the solid colour or the gradient's start; border1 colours the top
// and left edges, border2 the bottom and right ones.
struct BoxVariant {
    u8 flags;
    u32 fill1, fill2;
    u32 border1, border2;
};
struct BoxStyle {
    u16 thickness;
    BoxVariant variants[4];  // indexed by 2 x active + hovered
};
#pragma pack(pop)
static_assert(sizeof(BoxVariant) == 17 && sizeof(BoxStyle) == 70, "box style record");

// A fill or border as given to set_box_fill / set_box_border: flags are the
// variant flags that apply (gradient bits for a fill, two colours for a border).
struct BoxPaint {
    u8 flags;
    u32 colour1, colour2;
};

// Set the normal variant and cascade to the variants not given explicitly.
void set_box_fill(BoxStyle *style, BoxPaint fill);
void set_box_border(BoxStyle *style, BoxPaint border);
void draw_box(Surface *surface, Rect clip, const BoxStyle *style, Rect r, bool hovered, bool active);

enum BoxStyleId { BOX_BUTTON, BOX_TOGGLE, BOX_FIELD, BOX_INFO, BOX_WARNING, BOX_STYLE_COUNT };
// Built once at start-up by install_default_box_styles and never changed.
extern BoxStyle box_styles[BOX_STYLE_COUNT];
void install_default_box_styles(void);
