// A small surface with guard pixels on both sides, and a character map of its
// pixels, so a test can show what a primitive drew and catch stray writes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/render.h"

struct TestSurface {
    static constexpr i64 GUARD = 64;
    static constexpr u32 GUARD_PIXEL = 0x5EADBEEFu;
    std::vector<u32> storage;
    Surface surface;

    TestSurface(i64 w, i64 h, u32 background)
        : storage(size_t(w * h + 2 * GUARD), GUARD_PIXEL), surface{w, h, nullptr} {
        surface.pixels = storage.data() + GUARD;
        for (i64 i = 0; i < w * h; i++) surface.pixels[i] = background;
    }
    Surface *operator->() { return &surface; }
    Surface *get() { return &surface; }
    Rect all() const { return Rect{0, 0, surface.width, surface.height}; }
    u32 at(i64 x, i64 y) const { return surface.pixels[y * surface.width + x]; }
    bool guards_intact() const {
        for (i64 i = 0; i < GUARD; i++)
            if (storage[size_t(i)] != GUARD_PIXEL || storage[storage.size() - 1 - size_t(i)] != GUARD_PIXEL)
                return false;
        return true;
    }
    // One character per pixel, rows separated by '|': each pixel is looked up in
    // legend (pixel, character) pairs; unknown pixels show as '?'.
    std::string map(std::initializer_list<std::pair<u32, char>> legend) const {
        std::string out;
        for (i64 y = 0; y < surface.height; y++) {
            if (y) out += '|';
            for (i64 x = 0; x < surface.width; x++) {
                char c = '?';
                for (const auto &entry : legend)
                    if (entry.first == at(x, y)) c = entry.second;
                out += c;
            }
        }
        return out;
    }
};
