// fast_codecs as the program runs it (through the host, its pixels in the
// host's order) next to the libraries called directly, on photo-like pictures:
// decoding a 6000 x 4000 PNG and JPEG, encoding a 4000 x 3000 one, and opening
// the PNG to a ready canvas with the memory that takes. Every iteration runs
// both sides back to back and the fastest of each is compared, so the ratios
// come from the same conditions on a shared machine.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "paint/canvas.h"
#include "../photo_like.h"
#include "plugin/plugin_host.h"

static std::vector<u8> photo(int width, int height) { return photo_like_rgba(width, height); }

// libpng's defaults (zlib level 6, its adaptive filters), from RGB as the picture is opaque.
static std::vector<u8> libpng_encode(const std::vector<u8> &rgba, int width, int height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (u32)width, image.height = (u32)height, image.format = PNG_FORMAT_RGBA;
    std::vector<u8> rgb((size_t)width * height * 3);
    // Copies the first three bytes of each four-byte pixel, which drops alpha: pixel 2 moves from
    // offset 8 to offset 6.
    for (size_t i = 0; i < (size_t)width * height; i++) memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer this call only finds the size, for which libpng compresses the picture once.
    // The second call compresses again, into a vector of that size. The row stride of 0 stands for
    // tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<u8> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
    // The second call leaves the number of bytes written in size, so the vector ends where the PNG
    // ends.
    out.resize(size);
    return out;
}

static std::vector<u8> libpng_decode(const std::vector<u8> &png) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Reading the header fills in the width, the height and the file's own format. The format is
    // replaced only after that, and PNG_IMAGE_SIZE needs all three to size the buffer.
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<u8> rgba(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    png_image_free(&image);
    return rgba;
}

#ifdef PELLIMO_BENCH_SPNG
#include <spng.h>

// libspng's whole-picture decode into RGBA, the other small PNG library.
static std::vector<u8> libspng_decode(const std::vector<u8> &png) {
    spng_ctx *ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, png.data(), png.size());
    size_t size = 0;
    std::vector<u8> rgba;
    // The size comes from the header and the chosen output format. If it can't be found, nothing
    // is decoded and the result is an empty vector.
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
        rgba.resize(size);
        spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, 0);
    }
    spng_ctx_free(ctx);
    return rgba;
}
#endif

// The reference for PNG writing: every row filtered five ways, the one whose
// bytes sum smallest (as signed) kept, then libdeflate at level 6.
static size_t deflate6_with_filter_choice(const std::vector<u8> &rgba, int width, int height) {
    // A filtered row is one byte longer than its pixels, as PNG puts the filter number in front.
    // At width 4000 the stride is 12000 and each filtered row takes 12001 bytes.
    const size_t stride = (size_t)width * 3;
    std::vector<u8> rows((size_t)height * width * 3), filtered((stride + 1) * height), trial(stride);
    for (size_t i = 0; i < (size_t)width * height; i++) memcpy(&rows[i * 3], &rgba[i * 4], 3);
    // Stands in for the row above the first one, which PNG filters take as zero.
    std::vector<u8> zero(stride);
    for (int y = 0; y < height; y++) {
        const u8 *row = &rows[y * stride], *up = y ? row - stride : zero.data();
        u8 *out = &filtered[y * (stride + 1)];
        u64 best = UINT64_MAX;
        for (int f = 0; f < 5; f++) {
            u64 sum = 0;
            for (size_t i = 0; i < stride; i++) {
                // The neighbours are the same colour channel, three bytes apart: a to the left, b
                // above, c above left. Those outside the picture count as 0. p is the estimate
                // from which the fifth filter picks its nearest neighbour.
                int a = i >= 3 ? row[i - 3] : 0, b = up[i], c = i >= 3 ? up[i - 3] : 0, p = a + b - c;
                int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
                // The index is PNG's filter number: none, left, up, average, Paeth. Paeth takes
                // the neighbour closest to p, with ties going to a, then b. For a = 10, b = 20, c
                // = 12, p is 18 and the distances are 8, 2 and 6, so b is used.
                int predictor[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
                // The difference wraps modulo 256, as PNG expects: 5 predicted as 10 is stored as
                // 251. The sum below counts that as 256 - 251 = 5, the size of the signed
                // difference -5.
                trial[i] = (u8)(row[i] - predictor[f]);
                sum += trial[i] < 128 ? trial[i] : 256 - trial[i];
            }
            // best starts at the largest value, so filter 0 is stored first and the row is never
            // left unset. The strict comparison keeps the lower filter number on a tie.
            if (sum < best) best = sum, out[0] = (u8)f, memcpy(out + 1, trial.data(), stride);
        }
    }
    libdeflate_compressor *c = libdeflate_alloc_compressor(6);
    // The bound is the worst case for this input length, so the compressed stream fits. The size
    // returned is that of the zlib stream alone, without the PNG signature and chunks.
    std::vector<u8> packed(libdeflate_zlib_compress_bound(c, filtered.size()));
    size_t n = libdeflate_zlib_compress(c, filtered.data(), filtered.size(), packed.data(), packed.size());
    libdeflate_free_compressor(c);
    return n;
}

static std::vector<u8> jpeg_encode_direct(const std::vector<u8> &rgba, int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard error handler ends the process on a fatal error, so no error paths follow here.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // With a null pointer and size 0, jpeg_mem_dest lets the library allocate and grow the buffer.
    // That buffer is the caller's to release, hence the free once its bytes are copied.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = (JDIMENSION)width, info.image_height = (JDIMENSION)height;
    // These must be set before jpeg_set_defaults, which picks the JPEG colour space from the input
    // one. The X means that the fourth byte of each pixel is skipped.
    info.input_components = 4, info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 98, TRUE);
    // Sampling factors of 1 keep colour at full resolution. This must follow jpeg_set_defaults,
    // which would otherwise leave the usual halved chroma.
    for (int c = 0; c < info.num_components; c++) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, and that is what ends the loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = (JSAMPROW)&rgba[(size_t)info.next_scanline * width * 4];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<u8> bytes(out, out + size);
    free(out);
    return bytes;
}

static std::vector<u8> jpeg_decode_direct(const std::vector<u8> &jpeg) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&info, TRUE);
    // This has to sit between the two calls around it: reading the header sets a default output
    // colour space, and starting the decompressor fixes it. The alpha bytes come out as 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The output size is valid only once jpeg_start_decompress has run.
    std::vector<u8> rgba((size_t)info.output_width * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgba[(size_t)info.output_scanline * info.output_width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgba;
}

// ---------------------------------------------------------------- fixtures

enum { OPEN_W = 6000, OPEN_H = 4000, SAVE_W = 4000, SAVE_H = 3000 };

struct Fixture {
    std::vector<u8> big = photo(OPEN_W, OPEN_H), small = photo(SAVE_W, SAVE_H);
    // Members are initialised in declaration order, so big must stay declared above the two files
    // made from it.
    std::vector<u8> png = libpng_encode(big, OPEN_W, OPEN_H), jpeg = jpeg_encode_direct(big, OPEN_W, OPEN_H);
    Image host = {};  // the 4000 x 3000 picture in host order, as the canvas holds it
    Fixture() {
        plugins_create_list();
        plugins_load_library(SPAN_LITERAL(PELLIMO_BUILD_DIR "plugins/fast_codecs/fast_codecs.so"));
        PluginImageSize size = {SAVE_W, SAVE_H};
        host_create_image(&host, &size);
        host_set_pixels(&host, small.size(), small.data());
        // The generated pixels are RGBA; this exchange puts them in the order in which
        // encode_image is given them.
        swap_red_blue(&host);
    }
};

// Built on the first call. Each benchmark calls this before its loop, so generating the pictures
// and loading the plug-in stay out of the measured times.
static Fixture &fixture() {
    static Fixture f;
    return f;
}

template <class F>
static double milliseconds(F run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// All times are in milliseconds. A ratio below 1 means the program's side was faster: 60 against
// 120 gives 0.5.
static void report(benchmark::State &state, double ours, double reference, const char *reference_name) {
    state.counters["ms"] = ours;
    state.counters[std::string(reference_name) + "_ms"] = reference;
    state.counters["ratio"] = ours / reference;
}

static void decode_host(const std::vector<u8> &file, const char *extension) {
    Image image = {};
    decode_image(find_decoder(span_from_cstr(extension)), Span{(i64)file.size(), (const char *)file.data()}, &image);
    benchmark::DoNotOptimize(image.pixels);
    // Releasing the picture falls within the timed call, as it does for the reference, whose
    // temporary vector is destroyed inside its lambda.
    free_image(&image);
}

static void BM_DecodePng6000x4000(benchmark::State &state) {
    Fixture &f = fixture();
    double ours = 1e30, reference = 1e30;
    [[maybe_unused]] double spng = 1e30;
    // The library's own time column covers everything in the loop body. The separate times are in
    // the counters alone.
    for (auto _ : state) {
        reference = std::min(reference, milliseconds([&] { benchmark::DoNotOptimize(libpng_decode(f.png).data()); }));
        ours = std::min(ours, milliseconds([&] { decode_host(f.png, "png"); }));
#ifdef PELLIMO_BENCH_SPNG
        spng = std::min(spng, milliseconds([&] { benchmark::DoNotOptimize(libspng_decode(f.png).data()); }));
#endif
    }
    report(state, ours, reference, "libpng");
#ifdef PELLIMO_BENCH_SPNG
    state.counters["libspng_ms"] = spng;
    state.counters["ratio_libspng"] = ours / spng;
#endif
}

static void BM_DecodeJpeg6000x4000(benchmark::State &state) {
    Fixture &f = fixture();
    double ours = 1e30, reference = 1e30;
    for (auto _ : state) {
        reference = std::min(reference, milliseconds([&] {
            benchmark::DoNotOptimize(jpeg_decode_direct(f.jpeg).data());
        }));
        ours = std::min(ours, milliseconds([&] { decode_host(f.jpeg, "jpg"); }));
    }
    report(state, ours, reference, "libjpeg_turbo");
}

static size_t encode_host(const char *extension) {
    PluginFileSpan out = {};
    encode_image(find_encoder(span_from_cstr(extension)), &fixture().host, &out);
    mem_free(out.bytes);
    // The length is held in the struct, not in the released bytes, so it can still be read.
    return out.length;
}

static void BM_EncodePng4000x3000(benchmark::State &state) {
    Fixture &f = fixture();
    double ours = 1e30, deflate6 = 1e30, libpng = 1e30;
    size_t size = 0, deflate6_size = 0, libpng_size = 0;
    for (auto _ : state) {
        deflate6 = std::min(deflate6, milliseconds([&] {
            deflate6_size = deflate6_with_filter_choice(f.small, SAVE_W, SAVE_H);
        }));
        ours = std::min(ours, milliseconds([&] { size = encode_host("png"); }));
        // libpng takes seconds: once is enough for its size and a rough time.
        if (libpng_size == 0)
            libpng = milliseconds([&] { libpng_size = libpng_encode(f.small, SAVE_W, SAVE_H).size(); });
    }
    report(state, ours, deflate6, "deflate6_filtered");
    state.counters["libpng_ms"] = libpng;
    state.counters["MB"] = size / 1e6;
    // Above 1 means a larger file than libpng's. The sizes come from the last run of each encoder.
    state.counters["size_over_libpng"] = (double)size / (double)libpng_size;
    state.counters["size_over_deflate6"] = (double)size / (double)deflate6_size;
}

// The encoder alone, called through its entry: what the host adds around it
// shows as the difference.
static void encode_plugin_only(const char *extension) {
    // The picture is passed in host order as it stands, and the encoded bytes are dropped, since
    // only the time is used.
    PluginFileSpan out = {};
    encoder_at(find_encoder(span_from_cstr(extension)))->encode(&fixture().host, &out);
    mem_free(out.bytes);
}

static void BM_EncodeJpeg4000x3000(benchmark::State &state) {
    Fixture &f = fixture();
    double ours = 1e30, reference = 1e30, alone = 1e30;
    for (auto _ : state) {
        alone = std::min(alone, milliseconds([&] { encode_plugin_only("jpg"); }));
        reference = std::min(reference, milliseconds([&] {
            benchmark::DoNotOptimize(jpeg_encode_direct(f.small, SAVE_W, SAVE_H).data());
        }));
        ours = std::min(ours, milliseconds([&] { encode_host("jpg"); }));
    }
    report(state, ours, reference, "libjpeg_turbo");
    state.counters["plugin_alone_ms"] = alone;
}

// Resident memory: now, and the peak since the last reset.
static u64 status_kb(const char *field) {
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    u64 kb = 0;
    // The field is matched as a prefix, colon included. strtoull then skips the blanks and stops
    // at the unit, so "VmRSS:  123456 kB" gives 123456. A missing field or an unopened file gives
    // 0.
    size_t n = strlen(field);
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0) kb = strtoull(line + n, nullptr, 10);
    if (f) fclose(f);
    return kb;
}

static void reset_peak(void) {
    // Writing 5 sets the kernel's peak resident size (VmHWM) back to the current one. If the file
    // can't be opened, the peak still includes whatever ran earlier in the process.
    FILE *f = fopen("/proc/self/clear_refs", "w");
    if (f) fputs("5", f), fclose(f);
}

// What opening does once the file is read: decode into host order, make the
// picture the canvas, and ready its shadows (committed copy, mask, history).
static void BM_OpenPng6000x4000ToCanvas(benchmark::State &state) {
    Fixture &f = fixture();
    double ours = 1e30, reference = 1e30, peak_over_canvas = 0;
    for (auto _ : state) {
        reference = std::min(reference, milliseconds([&] { benchmark::DoNotOptimize(libpng_decode(f.png).data()); }));
        CanvasState canvas = canvas_state_initial();
        // The peak is reset after the reference decode has released its memory, so that decode
        // doesn't count towards the figure.
        reset_peak();
        u64 before = status_kb("VmRSS:");
        ours = std::min(ours, milliseconds([&] {
            Image image = {};
            Span file = {(i64)f.png.size(), (const char *)f.png.data()};
            decode_image(find_decoder(SPAN_LITERAL("png")), file, &image);
            bool was_modified;
            // No free_image follows: once adopted, the picture is reached through the canvas, and
            // only the canvas is freed, outside the timed part.
            canvas_adopt_scanned_image(&canvas, &image);
            canvas_replaced(&canvas, &was_modified);
        }));
        u64 peak = status_kb("VmHWM:");
        // The status file counts in units of 1024 bytes, and the canvas takes 6000 x 4000 x 4 =
        // 96,000,000. A rise of 187,500 kB is 192,000,000 bytes, reported as 2. Unlike the times,
        // this is the last iteration's value, not the smallest.
        peak_over_canvas = (double)(peak - before) * 1024 / ((double)OPEN_W * (double)OPEN_H * 4);
        canvas_free(&canvas);
    }
    // The two sides differ in scope here: decoding plus readying the canvas, over libpng's decode
    // alone.
    report(state, ours, reference, "libpng_decode");
    state.counters["peak_over_canvas_bytes"] = peak_over_canvas;
}

// Iterations fixes how often the loop runs, so each fastest time is the minimum of that many runs:
// 5 here, 3 for PNG encoding.
BENCHMARK(BM_DecodePng6000x4000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeJpeg6000x4000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EncodePng4000x3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeJpeg4000x3000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenPng6000x4000ToCanvas)->Unit(benchmark::kMillisecond)->Iterations(4);
