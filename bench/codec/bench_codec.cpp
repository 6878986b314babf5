// The cost of the plug-in interface: a 4000 x 3000 photo-like picture decoded
// and encoded as PNG and JPEG by calling stb directly, through the delivered
// plug-ins' descriptors, and through the host (which adds the exchange of red
// and blue between its pixel order and the plug-ins'), all in the same run.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <stb_image.h>
#include <stb_image_write.h>
#include "../photo_like.h"
#include "plugin/plugin_host.h"

extern "C" unsigned char *stbi_write_png_to_mem(const unsigned char *pixels, int stride_bytes, int x, int y, int n,
                                                int *out_len);

enum { WIDTH = 4000, HEIGHT = 3000 };

static std::vector<u8> photo_pixels() { return photo_like_rgba(WIDTH, HEIGHT); }

struct Fixture {
    std::vector<u8> rgba = photo_pixels();
    std::vector<u8> png, jpeg;
    Image host = {};  // host order, as the canvas would be
    Fixture() {
        plugins_create_list();
        // The stb plug-ins alone: the faster one beside them has its own benchmark.
        plugins_load_library(SPAN_LITERAL(PELLIMO_BUILD_DIR "plugins/fallback_decoder/fallback_decoder.so"));
        plugins_load_library(SPAN_LITERAL(PELLIMO_BUILD_DIR "plugins/fallback_encoder/fallback_encoder.so"));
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

// Each iteration runs the direct call and the plug-in paths back to back, and
// the fastest run of each is compared: the machine is shared, and only runs
// side by side see the same conditions (separate benchmarks drifted by more
// than the difference being measured).
struct Fastest {
    double direct = 1e30, plugin = 1e30, host = 1e30;
};

static double milliseconds_of(void (*run)(const void *), const void *context) {
    auto start = std::chrono::steady_clock::now();
    run(context);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static void report(benchmark::State &state, const Fastest &f) {
    state.counters["direct_ms"] = f.direct;
    state.counters["plugin_ms"] = f.plugin;
    state.counters["with_exchange_ms"] = f.host;
    state.counters["plugin_over_direct_%"] = 100 * (f.plugin / f.direct - 1);
    state.counters["with_exchange_over_direct_%"] = 100 * (f.host / f.direct - 1);
}

struct DecodeCase {
    const std::vector<u8> *file;
    const char *extension;
};

static void decode_direct(const void *context) {
    const DecodeCase *c = (const DecodeCase *)context;
    int w, h, channels;
    stbi_uc *pixels = stbi_load_from_memory(c->file->data(), (int)c->file->size(), &w, &h, &channels, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
}

// The plug-in's decode alone, through its descriptor.
static void decode_plugin(const void *context) {
    const DecodeCase *c = (const DecodeCase *)context;
    const PluginDecoder *decoder = decoder_at(find_decoder(span_from_cstr(c->extension)));
    PluginFileSpan bytes = {c->file->size(), (u8 *)c->file->data()};
    Image image = {};
    decoder->decode(&bytes, &image);
    benchmark::DoNotOptimize(image.pixels);
    free_image(&image);
}

// What the program does: the decode and then the exchange into host order.
static void decode_host(const void *context) {
    const DecodeCase *c = (const DecodeCase *)context;
    Image image = {};
    decode_image(find_decoder(span_from_cstr(c->extension)), Span{(i64)c->file->size(), (const char *)c->file->data()},
                 &image);
    benchmark::DoNotOptimize(image.pixels);
    free_image(&image);
}

static void run_decode(benchmark::State &state, const std::vector<u8> &file, const char *extension) {
    DecodeCase c = {&file, extension};
    Fastest f;
    for (auto _ : state) {
        f.direct = std::min(f.direct, milliseconds_of(decode_direct, &c));
        double plugin = milliseconds_of(decode_plugin, &c);
        f.plugin = std::min(f.plugin, plugin);
        f.host = std::min(f.host, milliseconds_of(decode_host, &c));
        state.SetIterationTime(plugin / 1000);
    }
    report(state, f);
}

static void BM_DecodePng(benchmark::State &s) { run_decode(s, fixture().png, "png"); }
static void BM_DecodeJpeg(benchmark::State &s) { run_decode(s, fixture().jpeg, "jpg"); }

static void encode_png_direct(const void *) {
    const std::vector<u8> &rgba = fixture().rgba;
    int length = 0;
    unsigned char *png = stbi_write_png_to_mem(rgba.data(), WIDTH * 4, WIDTH, HEIGHT, 4, &length);
    benchmark::DoNotOptimize(png);
    free(png);
}

struct Sink {
    u8 *bytes;
    size_t length, capacity;
};

static void encode_jpeg_direct(const void *) {
    Sink sink = {(u8 *)malloc(1 << 20), 0, 1 << 20};
    stbi_write_jpg_to_func(
        [](void *context, void *data, int n) {
            Sink *s = (Sink *)context;
            while (s->length + (size_t)n > s->capacity) s->bytes = (u8 *)realloc(s->bytes, s->capacity *= 2);
            memcpy(s->bytes + s->length, data, (size_t)n);
            s->length += (size_t)n;
        },
        &sink, WIDTH, HEIGHT, 4, fixture().rgba.data(), 98);
    benchmark::DoNotOptimize(sink.bytes);
    free(sink.bytes);
}

// The plug-in's encode alone, on pixels already in its order.
static void encode_plugin(const void *context) {
    const PluginEncoder *encoder = encoder_at(find_encoder(span_from_cstr((const char *)context)));
    static Image plugin_order = {};
    if (!plugin_order.pixels) {
        PluginImageSize size = {WIDTH, HEIGHT};
        host_create_image(&plugin_order, &size);
        host_set_pixels(&plugin_order, fixture().rgba.size(), fixture().rgba.data());
    }
    PluginFileSpan out = {};
    encoder->encode(&plugin_order, &out);
    benchmark::DoNotOptimize(out.bytes);
    mem_free(out.bytes);
}

// What the program does: exchange, encode, exchange back.
static void encode_host(const void *context) {
    PluginFileSpan out = {};
    encode_image(find_encoder(span_from_cstr((const char *)context)), &fixture().host, &out);
    benchmark::DoNotOptimize(out.bytes);
    mem_free(out.bytes);
}

static void run_encode(benchmark::State &state, void (*direct)(const void *), const char *extension) {
    Fastest f;
    for (auto _ : state) {
        f.direct = std::min(f.direct, milliseconds_of(direct, nullptr));
        double plugin = milliseconds_of(encode_plugin, extension);
        f.plugin = std::min(f.plugin, plugin);
        f.host = std::min(f.host, milliseconds_of(encode_host, extension));
        state.SetIterationTime(plugin / 1000);
    }
    report(state, f);
}

static void BM_EncodePng(benchmark::State &s) { run_encode(s, encode_png_direct, "png"); }
static void BM_EncodeJpeg(benchmark::State &s) { run_encode(s, encode_jpeg_direct, "jpg"); }

BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK_MAIN();
