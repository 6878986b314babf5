// BMP from host-order pixels (B, G, R, A, the order BMP stores): 32 bits with
// an alpha mask when any pixel is not opaque, else 24 bits, rows bottom up.
#include <cstring>
#include "encoder_output.h"

enum : uint32_t {
    FILE_HEADER_BYTES = 14,
    INFO_HEADER_BYTES = 40,   // BITMAPINFOHEADER, plain 24-bit rows
    V4_HEADER_BYTES = 108,    // BITMAPV4HEADER: the masks that make the fourth byte alpha
    BI_RGB = 0,
    BI_BITFIELDS = 3,
    LCS_SRGB = 0x73524742,    // 'sRGB'
    PIXELS_PER_METRE = 2835,  // 72 pixels an inch
};

static bool any_alpha(const uint8_t *pixels, uint64_t count) {
    for (uint64_t i = 0; i < count; i++)
        if (pixels[i * 4 + 3] != 255) return true;
    return false;
}

int32_t encode_bmp(const PluginImage *image, PluginFileSpan *out) {
    uint64_t bytes = encoder_pixel_bytes(image);
    if (!bytes || !out) return ENCODE_NO_BUFFER;
    const uint64_t width = (uint64_t)image->width, height = (uint64_t)image->height;
    const bool alpha = any_alpha(image->pixels, width * height);
    const uint32_t header = alpha ? V4_HEADER_BYTES : INFO_HEADER_BYTES;
    const uint64_t row = alpha ? width * 4 : (width * 3 + 3) / 4 * 4;
    // At most 2^30 pixel bytes and a header: within the format's 32-bit sizes.
    const uint64_t offset = FILE_HEADER_BYTES + header, total = offset + row * height;
    EncodeSink sink = {};
    if (!sink_reserve(&sink, total)) return sink_finish(&sink, out);
    sink_append(&sink, "BM", 2);
    sink_le32(&sink, (uint32_t)total);
    sink_le32(&sink, 0);
    sink_le32(&sink, (uint32_t)offset);
    sink_le32(&sink, header);
    sink_le32(&sink, (uint32_t)width);
    sink_le32(&sink, (uint32_t)height);  // positive: the last row comes first
    sink_le16(&sink, 1);
    sink_le16(&sink, alpha ? 32 : 24);
    sink_le32(&sink, alpha ? BI_BITFIELDS : BI_RGB);
    sink_le32(&sink, (uint32_t)(row * height));
    sink_le32(&sink, PIXELS_PER_METRE);
    sink_le32(&sink, PIXELS_PER_METRE);
    sink_le32(&sink, 0);
    sink_le32(&sink, 0);
    if (alpha) {
        const uint32_t masks[4] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u};
        for (uint32_t m : masks) sink_le32(&sink, m);
        sink_le32(&sink, LCS_SRGB);
        for (int i = 0; i < 12; i++) sink_le32(&sink, 0);  // end points and gamma, unused with sRGB
    }
    const uint64_t stride = width * 4;
    for (uint64_t y = height; y-- > 0;) {
        const uint8_t *source = image->pixels + y * stride;
        uint8_t *target = sink.bytes + sink.length;
        if (alpha) {
            memcpy(target, source, stride);
        } else {
            for (uint64_t x = 0; x < width; x++) memcpy(target + x * 3, source + x * 4, 3);
            memset(target + width * 3, 0, row - width * 3);
        }
        sink.length += row;
    }
    return sink_finish(&sink, out);
}
