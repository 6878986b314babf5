// The interface scale and the whole-pixel enlargement of the interface images.
#include "ui/ui_scale.h"

#include <cstring>
#include "foundation/memory.h"
#include "plugin/plugin_host.h"
#include "ui/ui_state_write.h"

// Keeps one whole-number scale in the interface state and does the arithmetic that holds sizes to
// multiples of it. ui_set_scale clamps what it stores, and the getter reads the zero of a fresh
// record as 1, so the divisions by the scale cannot meet a zero. Images and fonts are enlarged in
// place with no mark left on them, so a second call enlarges them again.
i32 ui_scale(void) {
    i32 scale = ui_state()->scale;
    return scale >= 1 ? scale : 1;
}

void ui_set_scale(i32 scale) { ui_state_write()->scale = i32(clamp_i64(scale, 1, UI_SCALE_MAX)); }

// Up from 1.75 times the usual 96 dpi, not from 1.5: a 1080-line screen at
// 144 dpi could not hold the interface at twice its size.
i32 ui_scale_for_dpi(i32 dpi) {
    if (dpi <= 0) return 1;
    // The added 24 is a quarter of 96: 167 gives 191 / 96 = 1, and 168 gives 192 / 96 = 2.
    return i32(clamp_i64((i64(dpi) + 24) / 96, 1, UI_SCALE_MAX));
}

i64 ui_half(i64 room) { return room / ui_scale() / 2 * ui_scale(); }

// The division comes first: at scale 2, 26 x 1.35 becomes 13 x 1.35 = 17, then 34, not 35.
i64 ui_fraction(i64 value, f32 factor) { return i64(f32(value / ui_scale()) * factor) * ui_scale(); }

bool scale_image_whole(Image *image, i32 scale) {
    if (scale <= 1 || !image->pixels) return true;
    u64 bytes = 0;
    if (!image_bytes(image->width * scale, image->height * scale, &bytes)) return false;
    u64 capacity = next_power_of_two(bytes);
    u32 *pixels = (u32 *)mem_alloc(capacity);
    if (!pixels) return false;
    const u32 *source = (const u32 *)image->pixels;
    const i64 w = image->width * scale;
    for (i64 y = 0; y < image->height; y++) {
        u32 *row = pixels + y * scale * w;
        for (i64 x = 0; x < image->width; x++)
            for (i32 k = 0; k < scale; k++) row[x * scale + k] = source[y * image->width + x];
        for (i32 k = 1; k < scale; k++) memcpy(row + k * w, row, (size_t)w * 4);
    }
    // source still points into the old pixels, so they can go only once the copy is complete.
    mem_free(image->pixels);
    image->pixels = (u8 *)pixels;
    image->capacity = capacity;
    image->width = w;
    image->height *= scale;
    return true;
}

bool scale_font(Font *font, i32 scale) {
    if (scale <= 1) return true;
    // The only step that can fail comes first, so a false return leaves the metrics matching the
    // unscaled image.
    if (!scale_image_whole(&font->image, scale)) return false;
    for (i64 k = 0; font->glyphs && k < FONT_CELL_COUNT; k++) {
        Glyph &g = font->glyphs[k];
        g = Glyph{g.source_x * scale, g.source_y * scale, g.width * scale, g.height * scale, g.top_offset * scale};
    }
    font->largest_glyph_width *= scale;
    font->line_height *= scale;
    font->space_width *= scale;
    font->letter_spacing *= scale;
    font->letter_spacing_real *= f32(scale);
    font->baseline *= scale;
    font->outline_size *= scale;
    return true;
}
