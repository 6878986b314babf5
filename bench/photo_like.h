// A photo-like picture for the codec benchmarks: smooth shapes with a little
// sensor noise, so it compresses like a photograph rather than like a flat
// test card or pure noise. R, G, B, A bytes, opaque.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

static inline std::vector<uint8_t> photo_like_rgba(int width, int height) {
    std::vector<uint8_t> rgba((size_t)width * height * 4);
    uint32_t state = 1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t *p = &rgba[((size_t)y * width + x) * 4];
            state = state * 1664525u + 1013904223u;
            int noise = (int)(state >> 28) - 8;
            float fx = x / (float)width, fy = y / (float)height;
            float r = 128 + 100 * sinf(fx * 7 + fy * 3), g = 120 + 90 * sinf(fy * 9 - fx * 2);
            float b = 110 + 80 * cosf((fx - fy) * 11);
            p[0] = (uint8_t)std::clamp((int)r + noise, 0, 255);
            p[1] = (uint8_t)std::clamp((int)g + noise, 0, 255);
            p[2] = (uint8_t)std::clamp((int)b + noise, 0, 255);
            p[3] = 255;
        }
    }
    return rgba;
}
