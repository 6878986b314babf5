// Image blits: icons from the atlas and glyphs from the font images. The
// image's flags, set when it was made, pick the cheapest write that is still
// exact: row copies, a masked copy, or blending.
#include "ui/render.h"

#include <cstring>

// The clipped rectangle of a blit, in both images.
struct BlitArea {
    const u32 *source;  // first source pixel
    i64 source_stride;
    u32 *destination;   // first surface pixel
    i64 destination_stride;
    i64 w, h;
};

// start + size clamped to 0..limit; size > 0 and limit > 0, so nothing overflows.
static i64 clamped_end(i64 start, i64 size, i64 limit) {
    if (start > limit - size) return limit;
    return clamp_i64(start + size, 0, limit);
}

// The source rect is clamped to the image; the destination of that size at
// (x, y) is clamped to the clip, and the source origin follows the clamp.
static bool blit_area(Surface *surface, Rect clip, const Image *image, Rect source, i64 x, i64 y,
                      BlitArea *out) {
    if (!image->pixels || image->width <= 0 || image->height <= 0) return false;
    if (source.w <= 0 || source.h <= 0) return false;
    i64 sx0 = clamp_i64(source.x, 0, image->width), sy0 = clamp_i64(source.y, 0, image->height);
    i64 sx1 = clamped_end(source.x, source.w, image->width);
    i64 sy1 = clamped_end(source.y, source.h, image->height);
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    Rect target = clip_to_surface(surface, clip, Rect{x, y, sx1 - sx0, sy1 - sy0});
    if (target.w <= 0) return false;
    const u32 *pixels = (const u32 *)image->pixels;
    out->source = pixels + ((sy0 + (target.y - y)) * image->width + sx0 + (target.x - x));
    out->source_stride = image->width;
    out->destination = surface->pixels + (target.y * surface->width + target.x);
    out->destination_stride = surface->width;
    out->w = target.w;
    out->h = target.h;
    return true;
}

// Pixels are either clear or opaque: the opaque ones are copied, alpha and all.
static void copy_solid_pixels(u32 *row, const u32 *source, i64 count) {
    for (i64 i = 0; i < count; i++) row[i] = (source[i] >> 24) >= 128 ? source[i] : row[i];
}

void blit_image(Surface *surface, Rect clip, const Image *image, Rect source, i64 x, i64 y) {
    BlitArea a;
    if (!blit_area(surface, clip, image, source, x, y, &a)) return;
    const u32 *s = a.source;
    u32 *d = a.destination;
    for (i64 j = 0; j < a.h; j++, s += a.source_stride, d += a.destination_stride) {
        if (image->flags & 2)
            blend_span_pixels(d, s, a.w);
        else if (image->flags & 1)
            copy_solid_pixels(d, s, a.w);
        else
            memcpy(d, s, size_t(a.w) * 4);
    }
}

// Faded pixels are made a chunk at a time on the stack, then blended.
static constexpr i64 FADE_CHUNK = 256;

static void fade_pixels(u32 *out, const u32 *source, i64 count, f32 opacity) {
    for (i64 i = 0; i < count; i++) {
        u32 alpha = u32(i32(f32(source[i] >> 24) * opacity));
        out[i] = (source[i] & 0x00FFFFFFu) | alpha << 24;
    }
}

void blit_image_faded(Surface *surface, Rect clip, const Image *image, Rect source, i64 x, i64 y,
                      f32 opacity) {
    if (!(opacity > 0)) return;  // NaN draws nothing too
    if (opacity >= 1) {
        blit_image(surface, clip, image, source, x, y);
        return;
    }
    BlitArea a;
    if (!blit_area(surface, clip, image, source, x, y, &a)) return;
    u32 faded[FADE_CHUNK];
    const u32 *s = a.source;
    u32 *d = a.destination;
    for (i64 j = 0; j < a.h; j++, s += a.source_stride, d += a.destination_stride) {
        for (i64 done = 0; done < a.w; done += FADE_CHUNK) {
            i64 n = a.w - done < FADE_CHUNK ? a.w - done : FADE_CHUNK;
            fade_pixels(faded, s + done, n, opacity);
            blend_span_pixels(d + done, faded, n);
        }
    }
}
