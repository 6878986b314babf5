// Bitmap text: the pen walks the bytes by the rule measure_text uses, so a
// label is drawn exactly as wide as layout measured it.
#include "ui/render.h"

#include "platform/fonts.h"

// Skipping glyphs that miss the clip is only a saving: the blit clips anyway,
// so a node redrawn piece by piece shows the same pixels as one drawn whole.
static void draw_glyph(Surface *surface, Rect clip, const Font *font, const Glyph *glyph, i64 x,
                       i64 y, f32 opacity) {
    Rect source = {glyph->source_x, glyph->source_y, glyph->width, glyph->height};
    i64 top = y + glyph->top_offset;
    if (!rects_meet(Rect{x, top, glyph->width, glyph->height}, clip)) return;
    blit_image_faded(surface, clip, &font->image, source, x, top, opacity);
}

// A character from an outline font, in the bitmap font's ink on its baseline.
static void draw_outline_glyph(Surface *surface, Rect clip, const Font *font, const TextStep &step, i64 x, i64 y,
                               f32 opacity) {
    OutlineGlyph g;
    if (!outline_glyph(step.face, step.outline_glyph, &g) || !g.coverage) return;
    const i64 left = x + g.left, top = y + font->baseline - g.top;
    const Rect r = clip_to_surface(surface, clip, Rect{left, top, g.width, g.height});
    const f32 ink_alpha = f32(font->ink >> 24) * (opacity < 0 ? 0 : opacity > 1 ? 1 : opacity);
    for (i64 py = r.y; py < r.y + r.h; py++)
        for (i64 px = r.x; px < r.x + r.w; px++) {
            const u32 c = g.coverage[(py - top) * g.width + (px - left)];
            const u32 a = u32(f32(c) * ink_alpha / 255.0f + 0.5f);
            if (a) blend_pixel(surface, px, py, (a << 24) | (font->ink & 0x00FFFFFFu));
        }
}

TextSize draw_text(Surface *surface, Rect clip, const Font *font, i32 x, i32 y, f32 opacity,
                   Span text) {
    i64 line_height = font->line_height;
    i64 pen_x = x, pen_y = y;
    i64 widest = x;  // a line of negative width (negative spacing) measures 0, as in measure_text
    i64 position = 0;
    while (font->glyphs && text.pointer && position < text.length) {
        const TextStep step = next_text_step(font, text, &position);
        if (!step.face && step.glyph == '\n') {
            if (pen_x > widest) widest = pen_x;
            pen_x = x;
            pen_y += line_height;
            continue;
        }
        if (surface && step.face) draw_outline_glyph(surface, clip, font, step, pen_x, pen_y, opacity);
        else if (surface) draw_glyph(surface, clip, font, &font->glyphs[step.glyph], pen_x, pen_y, opacity);
        pen_x += step.advance;
    }
    if (pen_x > widest) widest = pen_x;
    return TextSize{widest - x, pen_y + line_height - y};
}
