// JPEG through libjpeg-turbo: decoded straight into the host's image in its
// own byte order, encoded from it at the host's jpeg_quality, with full
// chroma resolution from 90 up and 4:2:0 below (as the fallback encoder
// writes too).
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include "codecs.h"

enum { JPEG_QUALITY_DEFAULT = 92, FULL_CHROMA_FROM = 90 };

static int jpeg_quality(void) {
    int64_t value = 0;
    const char name[] = "jpeg_quality";
    if (!plugin.get_option || plugin.get_option(sizeof name - 1, name, &value) != PLUGIN_OPTION_FOUND)
        return JPEG_QUALITY_DEFAULT;
    return value >= 1 && value <= 100 ? (int)value : JPEG_QUALITY_DEFAULT;
}

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf fail;
    bool truncated;
};

[[noreturn]] static void on_error(j_common_ptr info) { longjmp(((JpegError *)info->err)->fail, 1); }

// Warnings are not printed; the two that say the data ended early (the file,
// or a scan's data before its blocks were all read) refuse the file, where
// the library would fill the rest of the picture with grey.
static void on_message(j_common_ptr info, int level) {
    JpegError *e = (JpegError *)info->err;
    if (level < 0 && (e->manager.msg_code == JWRN_JPEG_EOF || e->manager.msg_code == JWRN_HIT_MARKER))
        e->truncated = true;
}

// Every block of every component costs at least one bit of coded data (its DC
// code, in a sequential or a first DC scan), so a file with fewer bits than
// its frame has blocks is the start of a larger one: a few hundred bytes must
// not make the picture of 16384 x 16384 pixels they declare.
static bool too_short_for_its_blocks(const jpeg_decompress_struct *info, uint64_t length) {
    uint64_t blocks = 0;
    for (int i = 0; i < info->num_components; i++)
        blocks += (uint64_t)info->comp_info[i].width_in_blocks * info->comp_info[i].height_in_blocks;
    return length < blocks / 8;
}

static void quiet_errors(JpegError *error) {
    jpeg_std_error(&error->manager);
    error->manager.error_exit = on_error;
    error->manager.emit_message = on_message;
    error->truncated = false;
}

int32_t jpeg_decode(const uint8_t *bytes, uint64_t length, PluginImage *out) {
    if (length > 0xffffffffu) return FAST_UNREADABLE;  // the memory source counts in unsigned long
    jpeg_decompress_struct info;
    JpegError error;
    info.err = &error.manager;
    quiet_errors(&error);
    PluginImage made = {};
    PluginImage *volatile image = nullptr;
    if (setjmp(error.fail)) {
        jpeg_destroy_decompress(&info);
        if (image) plugin.free_image(image);
        return error.truncated ? FAST_TRUNCATED : FAST_UNREADABLE;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, (unsigned long)length);
    jpeg_read_header(&info, TRUE);
    // Grey, YCbCr and RGB files come out as four bytes B, G, R, A; the
    // library converts CMYK only to CMYK, which is not a picture for us.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return FAST_UNREADABLE;
    }
    if (too_short_for_its_blocks(&info, length)) {
        jpeg_destroy_decompress(&info);
        return FAST_TRUNCATED;
    }
    info.out_color_space = JCS_EXT_BGRA;
    // Sized before anything is allocated for the picture.
    jpeg_calc_output_dimensions(&info);
    if (fast_new_image(info.output_width, info.output_height, &made) != FAST_OK) {
        jpeg_destroy_decompress(&info);
        return FAST_NO_IMAGE;
    }
    image = &made;
    jpeg_start_decompress(&info);
    // A progressive file is read whole by now: its scans ending early are
    // known before a row is written.
    if (error.truncated) on_error((j_common_ptr)&info);
    const uint64_t stride = (uint64_t)info.output_width * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        int n = 0;
        for (; n < 16 && info.output_scanline + (JDIMENSION)n < info.output_height; n++)
            rows[n] = made.pixels + (info.output_scanline + (uint64_t)n) * stride;
        jpeg_read_scanlines(&info, rows, (JDIMENSION)n);
        if (error.truncated) on_error((j_common_ptr)&info);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return fast_finish_image(&made, out);
}

// A destination that writes into host memory, doubling it as it fills.
struct HostDestination {
    jpeg_destination_mgr manager;
    OutBuffer out;
};

static void destination_start(j_compress_ptr info) {
    HostDestination *d = (HostDestination *)info->dest;
    // A photograph at this quality takes one to two bytes a pixel: starting
    // there spares most of the doublings and their copies.
    uint64_t first = (uint64_t)info->image_width * info->image_height + 4096;
    if (!out_reserve(&d->out, first)) ERREXIT(info, JERR_OUT_OF_MEMORY);
    d->manager.next_output_byte = d->out.bytes;
    d->manager.free_in_buffer = (size_t)d->out.capacity;
}

static boolean destination_grow(j_compress_ptr info) {
    HostDestination *d = (HostDestination *)info->dest;
    // Called when the whole buffer is full.
    d->out.length = d->out.capacity;
    if (!out_reserve(&d->out, d->out.capacity * 2)) ERREXIT(info, JERR_OUT_OF_MEMORY);
    d->manager.next_output_byte = d->out.bytes + d->out.length;
    d->manager.free_in_buffer = (size_t)(d->out.capacity - d->out.length);
    return TRUE;
}

static void destination_end(j_compress_ptr info) {
    HostDestination *d = (HostDestination *)info->dest;
    d->out.length = d->out.capacity - d->manager.free_in_buffer;
}

int32_t jpeg_encode(const PluginImage *image, PluginFileSpan *span) {
    uint64_t bytes = fast_pixel_bytes(image);
    if (!bytes || image->width > JPEG_MAX_DIMENSION || image->height > JPEG_MAX_DIMENSION) return FAST_ENCODE_FAILED;
    jpeg_compress_struct info;
    JpegError error;
    info.err = &error.manager;
    quiet_errors(&error);
    HostDestination destination = {};
    if (setjmp(error.fail)) {
        jpeg_destroy_compress(&info);
        bool no_memory = destination.out.failed;
        out_discard(&destination.out);
        return no_memory ? FAST_ENCODE_NO_BUFFER : FAST_ENCODE_FAILED;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = destination_start;
    destination.manager.empty_output_buffer = destination_grow;
    destination.manager.term_destination = destination_end;
    info.dest = &destination.manager;
    info.image_width = (JDIMENSION)image->width;
    info.image_height = (JDIMENSION)image->height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;  // JPEG has no alpha: the fourth byte is skipped
    jpeg_set_defaults(&info);
    const int quality = jpeg_quality();
    jpeg_set_quality(&info, quality, TRUE);
    if (quality >= FULL_CHROMA_FROM)
        for (int c = 0; c < info.num_components; c++)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    const uint64_t stride = (uint64_t)image->width * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[16];
        int n = 0;
        for (; n < 16 && info.next_scanline + (JDIMENSION)n < info.image_height; n++)
            rows[n] = image->pixels + (info.next_scanline + (uint64_t)n) * stride;
        jpeg_write_scanlines(&info, rows, (JDIMENSION)n);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return out_finish(&destination.out, span, true);
}
