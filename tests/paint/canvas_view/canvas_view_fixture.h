// A canvas, a view of it and a surface to paint the CANVAS node into, plus the
// sampling rule written the slow, obvious way to check the painter against.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "ui/render/render_fixture.h"
#include "paint/canvas_view.h"

// A hash of the position: every channel and every alpha turns up.
inline u32 noise_pixel(i64 i, u32 seed) {
    u32 h = (u32(i) + seed) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    return h ^ (h >> 13);
}

struct CanvasViewFixture {
    static constexpr u32 SENTINEL = 0xFF123456;
    std::vector<u32> pixels;
    Image image{};
    std::vector<u8> mask;
    ViewState view = view_state_initial();
    CanvasOverlay overlay{};
    CanvasScene scene{};
    TestSurface surface;
    Rect preview{};

    CanvasViewFixture(i64 canvas_w, i64 canvas_h, i64 surface_w, i64 surface_h)
        : pixels(size_t(canvas_w * canvas_h), 0xFFFFFFFF), mask(size_t(canvas_w * canvas_h), 0),
          surface(surface_w, surface_h, SENTINEL) {
        image = Image{canvas_w, canvas_h, (u8 *)pixels.data(), u64(canvas_w * canvas_h * 4), 0, {}};
        scene.node = Rect{0, 0, surface_w, surface_h};
        scene.canvas = &image;
        scene.view = &view;
        scene.mask = mask.data();
        scene.overlay = &overlay;
        scene.backdrop_top = 0xFF406080;
        scene.backdrop_bottom = 0xFF80A0C0;
        scene.checker_cell = 5;
        place(1, 0, 0);
    }

    // Zoom z (an integer or the reciprocal of one) with canvas pixel (0, 0) at (x, y).
    void place(f32 z, i64 x, i64 y) {
        view.zoom = z;
        view.multiplier = z > 1 ? i64(z) : 1;
        view.divisor = z < 1 ? i64(1 / z + 0.5f) : 1;
        view.origin_x = x;
        view.origin_y = y;
        view.screen_w = z > 1 ? image.width * view.multiplier : image.width / view.divisor;
        view.screen_h = z > 1 ? image.height * view.multiplier : image.height / view.divisor;
    }
    void fill_noise(u32 seed) {
        for (size_t i = 0; i < pixels.size(); i++) pixels[i] = noise_pixel(i64(i), seed);
    }
    Rect picture() const { return Rect{view.origin_x, view.origin_y, view.screen_w, view.screen_h}; }
    void draw(Rect clip) { draw_canvas_scene(surface.get(), clip, &scene, &preview); }
    void draw() { draw(scene.node); }
    u32 at(i64 x, i64 y) const { return surface.at(x, y); }
    u32 canvas_at(i64 x, i64 y) const { return pixels[size_t(y * image.width + x)]; }
};

inline u32 checker_at(i64 x, i64 y, i64 cell) {
    return ((x / cell + y / cell) % 2 == 1) ? 0xFFEEEEEE : 0xFFDDDDDD;
}

// Window pixel (x, y) of the picture by the sampling rule, one pixel at a time.
inline u32 expected_picture(const CanvasViewFixture &f, i64 x, i64 y) {
    const ViewState &v = f.view;
    const i64 u = x - v.origin_x, w = y - v.origin_y, cell = f.scene.checker_cell;
    if (v.zoom >= 1) {
        const i64 m = v.zoom > 1 ? v.multiplier : 1;
        const u32 p = f.canvas_at(u / m, w / m);
        if (!f.scene.transparent || (p >> 24) == 255) return p;
        return blend_pixel(checker_at(x, y, cell), p);
    }
    const i64 d = v.divisor;
    u64 all[4] = {0, 0, 0, 0}, seen[4] = {0, 0, 0, 0}, n = 0;
    for (i64 j = 0; j < d; j++)
        for (i64 i = 0; i < d; i++) {
            const u32 p = f.canvas_at(u * d + i, w * d + j);
            for (int c = 0; c < 4; c++) all[c] += (p >> (8 * c)) & 0xFF;
            if ((p >> 24) == 0) continue;
            n++;
            for (int c = 0; c < 4; c++) seen[c] += (p >> (8 * c)) & 0xFF;
        }
    const u64 area = u64(d * d);
    if (!f.scene.transparent)
        return u32(all[0] / area | (all[1] / area) << 8 | (all[2] / area) << 16 | (all[3] / area) << 24);
    const u32 under = checker_at(x, y, cell);
    if (n == 0) return under;
    return blend_pixel(under, u32(seen[0] / n | (seen[1] / n) << 8 | (seen[2] / n) << 16 | (seen[3] / area) << 24));
}

// Noise where a quarter of the pixels are fully transparent (their colour
// kept, so a wrong average shows) and a quarter opaque.
inline void fill_mixed(CanvasViewFixture &f, u32 seed) {
    for (size_t i = 0; i < f.pixels.size(); i++) {
        u32 p = noise_pixel(i64(i), seed), kind = (p >> 5) & 3;
        f.pixels[i] = kind == 0 ? p & 0x00FFFFFF : kind == 1 ? p | 0xFF000000 : p;
    }
}

// Every pixel of the picture's visible part against the rule; returns how many differ.
inline i64 picture_mismatches(const CanvasViewFixture &f) {
    Rect p = clip_to_surface(&f.surface.surface, f.scene.node, f.picture());
    i64 bad = 0;
    for (i64 y = p.y; y < p.y + p.h; y++)
        for (i64 x = p.x; x < p.x + p.w; x++)
            if (f.at(x, y) != expected_picture(f, x, y)) {
                if (bad++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " got " << f.at(x, y)
                                             << " want " << expected_picture(f, x, y);
            }
    return bad;
}
