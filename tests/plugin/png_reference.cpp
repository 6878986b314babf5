// libpng as the reference decoder of the plug-in tests.
#include "png_reference.h"
#include <png.h>
#include <csetjmp>
#include <cstring>

// The plug-ins apply no colour management, so the chunks that would make libpng
// convert (gamma, sRGB intent, ICC profile, chromaticities) are left out of
// the reference decode; the pixel data is untouched.
static std::vector<u8> without_colour_chunks(const std::vector<u8> &png) {
    std::vector<u8> out(png.begin(), png.begin() + 8);
    for (size_t at = 8; at + 12 <= png.size();) {
        u32 length = (u32)png[at] << 24 | (u32)png[at + 1] << 16 | (u32)png[at + 2] << 8 | png[at + 3];
        size_t total = 12 + (size_t)length;
        if (at + total > png.size()) break;
        const char *type = (const char *)&png[at + 4];
        bool colour = !memcmp(type, "gAMA", 4) || !memcmp(type, "sRGB", 4) || !memcmp(type, "iCCP", 4) ||
                      !memcmp(type, "cHRM", 4);
        if (!colour) out.insert(out.end(), png.begin() + (long)at, png.begin() + (long)(at + total));
        at += total;
    }
    return out;
}

static bool simplified_decode(const std::vector<u8> &png, std::vector<u8> *rgba, u32 *width, u32 *height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
    *width = image.width;
    *height = image.height;
    png_image_free(&image);
    return ok;
}

struct MemoryReader {
    const std::vector<u8> *png;
    size_t at;
};

static void read_from_memory(png_structp png, png_bytep out, size_t count) {
    MemoryReader *r = (MemoryReader *)png_get_io_ptr(png);
    if (r->at + count > r->png->size()) png_error(png, "read past the end");
    memcpy(out, r->png->data() + r->at, count);
    r->at += count;
}

// Sixteen-bit files go through libpng's full interface: its simplified one
// treats their samples as linear light and converts them (and the Debian
// release mangles interlaced ones on the way), while stb_image and Pellimo
// take the samples as they are and keep the high byte.
static bool full_decode(const std::vector<u8> &png, std::vector<u8> *rgba, u32 *width, u32 *height) {
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = read ? png_create_info_struct(read) : nullptr;
    if (!info) return false;
    MemoryReader reader = {&png, 0};
    png_bytep *rows = nullptr;
    if (setjmp(png_jmpbuf(read))) {
        png_destroy_read_struct(&read, &info, nullptr);
        delete[] rows;
        return false;
    }
    png_set_read_fn(read, &reader, read_from_memory);
    png_read_info(read, info);
    png_set_expand(read);
    png_set_gray_to_rgb(read);
    png_set_strip_16(read);
    png_set_add_alpha(read, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(read);
    png_read_update_info(read, info);
    *width = png_get_image_width(read, info);
    *height = png_get_image_height(read, info);
    rgba->resize((size_t)*width * *height * 4);
    rows = new png_bytep[*height];
    for (u32 y = 0; y < *height; y++) rows[y] = rgba->data() + (size_t)y * *width * 4;
    png_read_image(read, rows);
    png_destroy_read_struct(&read, &info, nullptr);
    delete[] rows;
    return true;
}

bool sixteen_bit(const std::vector<u8> &png) { return png.size() > 24 && png[24] == 16; }

bool reference_decode(const std::vector<u8> &file, std::vector<u8> *rgba, u32 *width, u32 *height) {
    std::vector<u8> png = without_colour_chunks(file);
    if (sixteen_bit(png)) return full_decode(png, rgba, width, height);
    return simplified_decode(png, rgba, width, height);
}

