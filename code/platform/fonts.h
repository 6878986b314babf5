// Outline fonts through the system's FreeType and fontconfig. Both are bound
// by name on first use, as the window system is, so Pellimo starts and runs
// where they are missing; every call then answers "none".
#pragma once
#include "foundation/types.h"

// Binds the libraries and reads the installed fonts on the first call.
bool outline_fonts_available(void);

// The installed families, sorted and without repeats; a family is listed only
// when FreeType accepted one of its faces, so a broken font file never shows up.
i64 outline_family_count(void);
Span outline_family_name(i64 index);
// Index of the family, else of a common sans-serif one, else 0; -1 when none.
i64 outline_family_default(void);

struct OutlineFace;

// The face of the family closest to the wish; bold or italic that the family
// lacks is synthesised (emboldened outlines, a slanted transform). The pixel
// size is clamped to 1 ... 1024. Null when the family has no face FreeType opens.
OutlineFace *outline_face_open(Span family, i32 pixel_size, bool bold, bool italic);
// A face of any installed font that holds the character, for text that the
// interface's own fonts lack; null when there is none. Kept open and shared.
OutlineFace *outline_face_for_character(u32 code_point, i32 pixel_size);
void outline_face_close(OutlineFace *face);

struct OutlineMetrics {
    i32 ascender;     // pixels above the baseline
    i32 descender;    // pixels below it (positive)
    i32 line_height;  // baseline to baseline
};
OutlineMetrics outline_face_metrics(const OutlineFace *face);

// 0 when the face has no glyph for the character.
u32 outline_glyph_index(OutlineFace *face, u32 code_point);
// Kerning between two glyphs, 1/64 pixel.
i32 outline_kerning(OutlineFace *face, u32 left_glyph, u32 right_glyph);

// An anti-aliased glyph: coverage rows top to bottom, 0 ... 255; (left, top)
// place its top-left corner relative to the pen on the baseline (top upwards).
struct OutlineGlyph {
    i32 left, top;
    i32 width, height;
    i32 advance;  // 1/64 pixel
    const u8 *coverage;  // width * height bytes; null when the glyph has no ink
};
// The face keeps the glyphs it rendered; the record stays valid until the next
// call on the face. False when FreeType cannot render it.
bool outline_glyph(OutlineFace *face, u32 glyph_index, OutlineGlyph *out);
