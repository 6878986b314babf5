// The image record the host keeps its canvas and pictures in. The same record
// crosses the plug-in interface, so its layout is fixed: 64-bit little-endian,
// pointers 8 bytes, and the asserts below hold it in place.
#pragma once
#include <cstddef>
#include "types.h"

// Flags of Image.
enum : u8 {
    IMAGE_HAS_TRANSPARENCY = 1u << 0,  // some pixel is not fully opaque
    IMAGE_HAS_PARTIAL_ALPHA = 1u << 1, // some pixel has 0 < alpha < 255
};

// Rows top to bottom, no padding. Across the plug-in interface pixels are bytes
// R, G, B, A; inside the host they are B, G, R, A (0xAARRGGBB as a 32-bit value).
struct Image {
    i64 width;
    i64 height;
    u8 *pixels;
    u64 capacity;  // bytes, a power of two not below width * height * 4
    u8 flags;
    u8 reserved[7];
};

static_assert(sizeof(void *) == 8, "the image record is defined for 64-bit pointers");
static_assert(sizeof(Image) == 40 && offsetof(Image, height) == 8 && offsetof(Image, pixels) == 16 &&
                  offsetof(Image, capacity) == 24 && offsetof(Image, flags) == 32,
              "image record");

// Images larger than this are refused everywhere (files, clipboard, plug-ins,
// editing) before anything is allocated: 2^28 pixels of 4 bytes is the largest
// buffer whose power-of-two capacity (2^30) the host's size arithmetic expresses.
enum : i64 {
    IMAGE_MAX_SIDE = 65535,
    IMAGE_MAX_PIXELS = i64(1) << 28,
};

// Pixel bytes of a width x height image, or false when the size is not
// positive or above the limits. Only ever multiplies values below 2^16.
static inline bool image_bytes(i64 width, i64 height, u64 *bytes) {
    if (width <= 0 || height <= 0 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) return false;
    u64 pixels = u64(width) * u64(height);
    if (pixels > u64(IMAGE_MAX_PIXELS)) return false;
    *bytes = pixels * 4;
    return true;
}

static inline bool image_size_allowed(i64 width, i64 height) {
    u64 bytes;
    return image_bytes(width, height, &bytes);
}
