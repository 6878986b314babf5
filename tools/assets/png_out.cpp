// PNG output through stb_image_write. The committed images are compared byte for byte
// with fresh output, so everything that shapes the bytes is pinned here.
#include "assets.h"

#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

i32 write_png(const std::string &path, const Sheet &sheet) {
    std::vector<u8> rgba(sheet.pixels.size() * 4);
    for (size_t i = 0; i < sheet.pixels.size(); i++) {
        u32 p = sheet.pixels[i];
        rgba[i * 4 + 0] = u8(p >> 16);
        rgba[i * 4 + 1] = u8(p >> 8);
        rgba[i * 4 + 2] = u8(p);
        rgba[i * 4 + 3] = u8(p >> 24);
    }
    stbi_write_png_compression_level = 8;
    stbi_write_force_png_filter = -1;  // stb's own per-row choice, itself deterministic
    int length = 0;
    unsigned char *png = stbi_write_png_to_mem(rgba.data(), sheet.width * 4, sheet.width, sheet.height, 4, &length);
    if (!png) {
        fprintf(stderr, "%s: encoding failed\n", path.c_str());
        return ASSET_IO_FAILED;
    }
    FILE *file = fopen(path.c_str(), "wb");
    bool ok = file && fwrite(png, 1, size_t(length), file) == size_t(length);
    if (file && fclose(file) != 0) ok = false;
    STBIW_FREE(png);
    if (!ok) {
        fprintf(stderr, "%s: cannot write\n", path.c_str());
        return ASSET_IO_FAILED;
    }
    return ASSET_OK;
}
