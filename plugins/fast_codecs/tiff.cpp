// TIFF reading through libtiff, from memory. The library's RGBA reader
// covers every photometric layout and orientation; it hands back R, G, B, A
// with colours multiplied by their alpha, which one pass here turns into the
// host's B, G, R, A with the alpha divided out again.
#include <cstring>
#include <tiffio.h>
#include "codecs.h"

struct MemoryFile {
    const uint8_t *bytes;
    uint64_t length, at;
};

static tsize_t read_proc(thandle_t h, tdata_t out, tsize_t count) {
    MemoryFile *f = (MemoryFile *)h;
    if (count < 0) return -1;
    uint64_t n = (uint64_t)count;
    if (f->at >= f->length) return 0;
    if (n > f->length - f->at) n = f->length - f->at;
    memcpy(out, f->bytes + f->at, (size_t)n);
    f->at += n;
    return (tsize_t)n;
}

static tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }

static toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
    MemoryFile *f = (MemoryFile *)h;
    uint64_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->length : 0;
    uint64_t to = base + offset;
    if (to < base) return (toff_t)-1;
    f->at = to;
    return to;
}

static int close_proc(thandle_t) { return 0; }
static toff_t size_proc(thandle_t h) { return ((MemoryFile *)h)->length; }

// The library's default handlers print every complaint about a file.
static void quiet(const char *, const char *, va_list) {}

static void into_host_pixels(uint8_t *pixels, uint64_t count) {
    for (uint64_t i = 0; i < count; i++) {
        uint8_t *p = pixels + i * 4;
        uint8_t red = p[0];
        p[0] = p[2], p[2] = red;
        unsigned a = p[3];
        if (a == 255 || a == 0) continue;
        for (int c = 0; c < 3; c++) {
            unsigned v = (p[c] * 255u + a / 2) / a;
            p[c] = (uint8_t)(v > 255 ? 255 : v);
        }
    }
}

int32_t tiff_decode(const uint8_t *bytes, uint64_t length, PluginImage *out) {
    TIFFSetErrorHandler(quiet);
    TIFFSetWarningHandler(quiet);
    MemoryFile file = {bytes, length, 0};
    // A few hundred bytes can declare strips of gigabytes, which the library
    // would allocate before finding the data missing: no single allocation
    // larger than the largest picture the host takes.
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (!options) return FAST_NO_IMAGE;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, (tmsize_t)IMAGE_MAX_PIXELS * 4);
    TIFF *tiff = TIFFClientOpenExt("memory", "rm", (thandle_t)&file, read_proc, write_proc, seek_proc, close_proc,
                                   size_proc, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) return FAST_UNREADABLE;
    uint32_t width = 0, height = 0;
    char message[1024];
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFRGBAImageOK(tiff, message)) {
        TIFFClose(tiff);
        return FAST_UNREADABLE;
    }
    PluginImage image;
    int32_t made = fast_new_image(width, height, &image);
    if (made != FAST_OK) {
        TIFFClose(tiff);
        return made;
    }
    // Packed 0xAABBGGRR words, which in memory are the bytes R, G, B, A.
    int ok = TIFFReadRGBAImageOriented(tiff, width, height, (uint32_t *)image.pixels, ORIENTATION_TOPLEFT, 1);
    TIFFClose(tiff);
    if (!ok) {
        plugin.free_image(&image);
        return FAST_UNREADABLE;
    }
    into_host_pixels(image.pixels, (uint64_t)width * height);
    return fast_finish_image(&image, out);
}
