// Bitmap text: the pen walks the bytes by the rule measure_text uses, so a
// label is drawn exactly as wide as layout measured it.
#include "ui/render.h"

// Skipping glyphs that miss the clip is only a saving: the blit clips anyway,
// so a node redrawn piece by piece shows the same pixels as one drawn whole.
static void draw_glyph(Surface *surface, Rect clip, const Font *font, const Glyph *glyph, i64 x,
                       i64 y, f32 opacity) {
    Rect source = {glyph->source_x, glyph->source_y, glyph->width, glyph->height};
    i64 top = y + glyph->top_offset;
    if (!rects_meet(Rect{x, top, glyph->width, glyph->height}, clip)) return;
    blit_image_faded(surface, clip, &font->image, source, x, top, opacity);
}

TextSize draw_text(Surface *surface, Rect clip, const Font *font, i32 x, i32 y, f32 opacity,
                   Span text) {
    i64 line_height = font->line_height;
    i64 pen_x = x, pen_y = y;
    i64 widest = x;  // a line of negative width (negative spacing) measures 0, as in measure_text
    i64 position = 0;
    while (font->glyphs && text.pointer && position < text.length) {
        u8 index = next_glyph(text, &position);
        if (index == '\n') {
            if (pen_x > widest) widest = pen_x;
            pen_x = x;
            pen_y += line_height;
            continue;
        }
        const Glyph *glyph = &font->glyphs[index];
        if (surface) draw_glyph(surface, clip, font, glyph, pen_x, pen_y, opacity);
        pen_x += glyph->width + font->letter_spacing;
    }
    if (pen_x > widest) widest = pen_x;
    return TextSize{widest - x, pen_y + line_height - y};
}
