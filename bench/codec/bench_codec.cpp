// The cost of the plug-in interface: a 4000 x 3000 photo-like picture decoded
// and encoded as PNG and JPEG through the delivered plug-ins (with the host's
// red-blue exchange) and, in the same run, by calling stb directly.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <stb_image.h>
#include <stb_image_write.h>
#include "plugin/plugin_host.h"

extern "C" unsigned char *stbi_write_png_to_mem(const unsigned char *pixels, int stride_bytes, int x, int y, int n,
                                                int *out_len);

enum { WIDTH = 4000, HEIGHT = 3000 };

// Smooth shapes with a little sensor noise: compresses like a photograph
// rather than like a flat test card or pure noise.
static std::vector<u8> photo_pixels() {
    std::vector<u8> rgba((size_t)WIDTH * HEIGHT * 4);
    u32 state = 1;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            u8 *p = &rgba[((size_t)y * WIDTH + x) * 4];
            state = state * 1664525u + 1013904223u;
            int noise = (int)(state >> 28) - 8;
            float fx = x / (float)WIDTH, fy = y / (float)HEIGHT;
            float r = 128 + 100 * sinf(fx * 7 + fy * 3), g = 120 + 90 * sinf(fy * 9 - fx * 2);
            float b = 110 + 80 * cosf((fx - fy) * 11);
            p[0] = (u8)std::clamp((int)r + noise, 0, 255);
            p[1] = (u8)std::clamp((int)g + noise, 0, 255);
            p[2] = (u8)std::clamp((int)b + noise, 0, 255);
            p[3] = 255;
        }
    }
    return rgba;
}

struct Fixture {
    std::vector<u8> rgba = photo_pixels();
    std::vector<u8> png, jpeg;
    Image host = {};  // host order, as the canvas would be
    Fixture() {
        plugins_create_list();
        plugins_load_directory(SPAN_LITERAL(PELLIMO_BUILD_DIR "plugins/"));
        PluginImageSize size = {WIDTH, HEIGHT};
        host_create_image(&host, &size);
        host_set_pixels(&host, rgba.size(), rgba.data());
        swap_red_blue(&host);
        int length = 0;
        unsigned char *bytes = stbi_write_png_to_mem(rgba.data(), WIDTH * 4, WIDTH, HEIGHT, 4, &length);
        png.assign(bytes, bytes + length);
        free(bytes);
        stbi_write_jpg_to_func(
            [](void *context, void *data, int n) {
                auto *out = (std::vector<u8> *)context;
                out->insert(out->end(), (u8 *)data, (u8 *)data + n);
            },
            &jpeg, WIDTH, HEIGHT, 4, rgba.data(), 98);
    }
};

static Fixture &fixture() {
    static Fixture f;
    return f;
}

static void decode_through_plugin(benchmark::State &state, const char *extension, const std::vector<u8> &file) {
    CodecRef decoder = find_decoder(span_from_cstr(extension));
    Span bytes = {(i64)file.size(), (const char *)file.data()};
    for (auto _ : state) {
        Image image = {};
        if (decode_image(decoder, bytes, &image) != 0) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
        free_image(&image);
    }
}

static void decode_direct(benchmark::State &state, const std::vector<u8> &file) {
    for (auto _ : state) {
        int w, h, c;
        stbi_uc *pixels = stbi_load_from_memory(file.data(), (int)file.size(), &w, &h, &c, 4);
        if (!pixels) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// The plug-in's decode alone, through its descriptor, without the host's
// exchange of red and blue that follows every decode.
static void decode_call_only(benchmark::State &state, const char *extension, const std::vector<u8> &file) {
    const PluginDecoder *decoder = decoder_at(find_decoder(span_from_cstr(extension)));
    PluginFileSpan bytes = {file.size(), (u8 *)file.data()};
    for (auto _ : state) {
        Image image = {};
        if (decoder->decode(&bytes, &image) != 0) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
        free_image(&image);
    }
}

static void BM_DecodePng_Plugin(benchmark::State &s) { decode_through_plugin(s, "png", fixture().png); }
static void BM_DecodePng_PluginCall(benchmark::State &s) { decode_call_only(s, "png", fixture().png); }
static void BM_DecodeJpeg_PluginCall(benchmark::State &s) { decode_call_only(s, "jpg", fixture().jpeg); }
static void BM_DecodePng_Direct(benchmark::State &s) { decode_direct(s, fixture().png); }
static void BM_DecodeJpeg_Plugin(benchmark::State &s) { decode_through_plugin(s, "jpg", fixture().jpeg); }
static void BM_DecodeJpeg_Direct(benchmark::State &s) { decode_direct(s, fixture().jpeg); }

static void encode_through_plugin(benchmark::State &state, const char *extension) {
    CodecRef encoder = find_encoder(span_from_cstr(extension));
    for (auto _ : state) {
        PluginFileSpan out = {};
        if (encode_image(encoder, &fixture().host, &out) != 0) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.bytes);
        mem_free(out.bytes);
    }
}

static void BM_EncodePng_Plugin(benchmark::State &s) { encode_through_plugin(s, "png"); }
static void BM_EncodeJpeg_Plugin(benchmark::State &s) { encode_through_plugin(s, "jpg"); }

static void BM_EncodePng_Direct(benchmark::State &state) {
    const std::vector<u8> &rgba = fixture().rgba;
    for (auto _ : state) {
        int length = 0;
        unsigned char *png = stbi_write_png_to_mem(rgba.data(), WIDTH * 4, WIDTH, HEIGHT, 4, &length);
        benchmark::DoNotOptimize(png);
        free(png);
    }
}

struct Sink {
    u8 *bytes;
    size_t length, capacity;
};

static void BM_EncodeJpeg_Direct(benchmark::State &state) {
    const std::vector<u8> &rgba = fixture().rgba;
    for (auto _ : state) {
        Sink sink = {(u8 *)malloc(1 << 20), 0, 1 << 20};
        stbi_write_jpg_to_func(
            [](void *context, void *data, int n) {
                Sink *s = (Sink *)context;
                while (s->length + (size_t)n > s->capacity) s->bytes = (u8 *)realloc(s->bytes, s->capacity *= 2);
                memcpy(s->bytes + s->length, data, (size_t)n);
                s->length += (size_t)n;
            },
            &sink, WIDTH, HEIGHT, 4, rgba.data(), 98);
        benchmark::DoNotOptimize(sink.bytes);
        free(sink.bytes);
    }
}

// Direct and plug-in runs alternate so that both see the same machine state.
BENCHMARK(BM_DecodePng_Direct)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodePng_Plugin)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodePng_PluginCall)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodeJpeg_Direct)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodeJpeg_Plugin)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodeJpeg_PluginCall)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EncodePng_Direct)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodePng_Plugin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeJpeg_Direct)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EncodeJpeg_Plugin)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_MAIN();
