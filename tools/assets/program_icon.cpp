// The program's icon for the desktop (launcher, window list, file manager): the
// painter's palette of the interface's 24-pixel icon, drawn as shapes so it is
// sharp at every size the desktop asks for. The same shapes give the SVG, so the
// scalable icon and the pixel sizes cannot drift apart.
#include "assets.h"

#include <cmath>
#include <cstdio>

namespace {

// Units of a 256 x 256 square.
struct Ellipse {
    double cx, cy, rx, ry;
};

const u32 OUTLINE = 0xFF1C2430, WOOD = 0xFFD9A86A;
const double STROKE = 10;
const Ellipse BODY = {128, 130, 116, 104};
const Ellipse HOLE = {80, 178, 24, 22};

struct Dab {
    Ellipse shape;
    u32 colour;
};

const Dab DABS[] = {
    {{66, 76, 24, 22}, 0xFFDD4444},   // red
    {{128, 52, 25, 22}, 0xFFF6D44A},  // yellow
    {{190, 76, 24, 22}, 0xFF3577D4},  // blue
    {{56, 130, 22, 22}, 0xFF4DAA5A},  // green
    {{168, 168, 26, 24}, 0xFFFFFFFF}, // white
};

bool inside(const Ellipse &e, double x, double y, double grow) {
    double dx = (x - e.cx) / (e.rx + grow), dy = (y - e.cy) / (e.ry + grow);
    return dx * dx + dy * dy <= 1.0;
}

// The colour at one point, painted back to front; 0 where nothing is.
u32 colour_at(double x, double y) {
    double half = STROKE / 2;
    bool body = inside(BODY, x, y, half) && !inside(HOLE, x, y, -half);
    if (!body) return 0;
    bool wood = inside(BODY, x, y, -half) && !inside(HOLE, x, y, half);
    if (!wood) return OUTLINE;
    for (const Dab &d : DABS)
        if (inside(d.shape, x, y, 0)) return d.colour;
    return WOOD;
}

}  // namespace

Sheet draw_program_icon(i32 size) {
    // 8 x 8 samples a pixel, averaged with their alpha, so edges are smooth
    // and the colours of half-covered pixels stay true.
    const int SAMPLES = 8;
    Sheet sheet;
    sheet.width = sheet.height = size;
    sheet.pixels.assign((size_t)size * (size_t)size, 0);
    double unit = 256.0 / size;
    for (i32 py = 0; py < size; py++)
        for (i32 px = 0; px < size; px++) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < SAMPLES; sy++)
                for (int sx = 0; sx < SAMPLES; sx++) {
                    u32 c = colour_at((px + (sx + 0.5) / SAMPLES) * unit, (py + (sy + 0.5) / SAMPLES) * unit);
                    double a = (c >> 24) / 255.0;
                    sum[0] += a * ((c >> 16) & 255), sum[1] += a * ((c >> 8) & 255), sum[2] += a * (c & 255);
                    sum[3] += a;
                }
            if (sum[3] <= 0) continue;
            u32 a = (u32)std::lround(sum[3] * 255.0 / (SAMPLES * SAMPLES));
            u32 r = (u32)std::lround(sum[0] / sum[3]), g = (u32)std::lround(sum[1] / sum[3]);
            u32 b = (u32)std::lround(sum[2] / sum[3]);
            sheet.pixels[(size_t)py * (size_t)size + (size_t)px] = a << 24 | r << 16 | g << 8 | b;
        }
    return sheet;
}

static void append_ellipse_path(std::string *out, const Ellipse &e) {
    char text[200];
    snprintf(text, sizeof text, "M%g %gA%g %g 0 1 0 %g %gA%g %g 0 1 0 %g %gZ", e.cx - e.rx, e.cy, e.rx, e.ry,
             e.cx + e.rx, e.cy, e.rx, e.ry, e.cx - e.rx, e.cy);
    *out += text;
}

static std::string hex(u32 colour) {
    char text[8];
    snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFFu);
    return text;
}

std::string program_icon_svg(void) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "<path fill-rule=\"evenodd\" fill=\"" + hex(WOOD) + "\" stroke=\"" + hex(OUTLINE) + "\" stroke-width=\"";
    char width[16];
    snprintf(width, sizeof width, "%g", STROKE);
    svg += width;
    svg += "\" d=\"";
    append_ellipse_path(&svg, BODY);
    append_ellipse_path(&svg, HOLE);
    svg += "\"/>\n";
    for (const Dab &d : DABS) {
        char text[160];
        snprintf(text, sizeof text, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" fill=\"%s\"/>\n", d.shape.cx,
                 d.shape.cy, d.shape.rx, d.shape.ry, hex(d.colour).c_str());
        svg += text;
    }
    svg += "</svg>\n";
    return svg;
}

const i32 WINDOW_ICON_SIZES[WINDOW_ICON_COUNT] = {16, 32, 48, 64};

Sheet window_icon_strip(void) {
    Sheet strip;
    for (i32 size : WINDOW_ICON_SIZES) strip.width += size, strip.height = size > strip.height ? size : strip.height;
    strip.pixels.assign((size_t)strip.width * (size_t)strip.height, 0);
    i32 x = 0;
    for (i32 size : WINDOW_ICON_SIZES) {
        Sheet icon = draw_program_icon(size);
        for (i32 y = 0; y < size; y++)
            for (i32 i = 0; i < size; i++)
                strip.pixels[(size_t)y * (size_t)strip.width + (size_t)(x + i)] =
                    icon.pixels[(size_t)y * (size_t)size + (size_t)i];
        x += size;
    }
    return strip;
}
