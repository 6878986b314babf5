// Pixels for a visual that does not store the back buffer's 32-bit layout: a
// 16-bit screen (remote and embedded displays, Xvfb at depth 16) or one with
// 10 bits per channel. Each channel goes through a table of its 256 byte
// values, scaled to the channel's bits with rounding and shifted into place,
// so a row costs three look-ups per pixel.
#include "x11_internal.h"

namespace {

int lowest_bit(unsigned long mask) {
    int shift = 0;
    while (!(mask & 1)) mask >>= 1, shift++;
    return shift;
}

// False for an empty mask or one whose bits are not contiguous.
bool fill_channel(unsigned long mask, u32 table[256]) {
    if (mask == 0 || mask > 0xffffffffu) return false;
    int shift = lowest_bit(mask);
    u64 top = mask >> shift;
    if ((top & (top + 1)) != 0) return false;
    for (u32 v = 0; v < 256; v++) table[v] = (u32)(((v * top + 127) / 255) << shift);
    return true;
}

}  // namespace

bool x11_pixel_format(unsigned long red_mask, unsigned long green_mask, unsigned long blue_mask, int bits_per_pixel,
                      X11PixelFormat *out) {
    *out = X11PixelFormat{};
    if (bits_per_pixel == 32 && red_mask == 0xff0000 && green_mask == 0xff00 && blue_mask == 0xff) {
        out->bytes_per_pixel = 4;
        return true;
    }
    if (bits_per_pixel != 16 && bits_per_pixel != 32) return false;
    if (!fill_channel(red_mask, out->channel[0]) || !fill_channel(green_mask, out->channel[1]) ||
        !fill_channel(blue_mask, out->channel[2]))
        return false;
    out->convert = true;
    out->bytes_per_pixel = bits_per_pixel / 8;
    return true;
}

u32 x11_pack_pixel(const X11PixelFormat *f, u32 p) {
    if (!f->convert) return p & 0xffffff;
    return f->channel[0][(p >> 16) & 0xff] | f->channel[1][(p >> 8) & 0xff] | f->channel[2][p & 0xff];
}

void x11_convert_row(const X11PixelFormat *f, const u32 *source, u8 *target, i64 count) {
    if (f->bytes_per_pixel == 2) {
        u16 *out = (u16 *)target;
        for (i64 i = 0; i < count; i++) out[i] = (u16)x11_pack_pixel(f, source[i]);
    } else {
        u32 *out = (u32 *)target;
        for (i64 i = 0; i < count; i++) out[i] = x11_pack_pixel(f, source[i]);
    }
}
