// Bitmap fonts: a grid of character cells (font_cells.h) cut into proportional
// glyphs, the text-measuring rule that layout and drawing share, and the loader
// of the interface images.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"
#include "plugin/plugin_host.h"
#include "ui/font_cells.h"

// The glyph's rectangle in the font image and how far below the top of its
// cell that rectangle starts.
struct Glyph {
    i64 source_x;
    i64 source_y;
    i64 width;
    i64 height;
    i32 top_offset;
};

struct Font {
    Glyph *glyphs;               // FONT_CELL_COUNT, indexed by cell (font_cells.h)
    Image image;                 // host pixel order; glyphs are copied from it
    i32 largest_glyph_width;     // at least the space width
    i32 reserved;
    i32 line_height;             // 12 for every font
    i32 space_width;             // given to an empty space glyph
    i32 letter_spacing;          // added after every glyph, rounded
    f32 letter_spacing_real;     // as given to the loader
    // For characters the bitmap lacks, drawn from an outline font: the
    // baseline below the top of the line, the outline size that matches the
    // capitals, and the ink colour of the glyphs.
    i32 baseline;
    i32 outline_size;
    u32 ink;
};

enum { FONT_LINE_HEIGHT = 12 };

// Stands for bytes that can only continue a character (0x80-0xBF, 0xFE, 0xFF);
// lead bytes of multi-byte characters draw it once for the whole character.
enum { FONT_REPLACEMENT_GLYPH = 0 };

// The three interface fonts, filled by the interface build and kept for the process.
extern Font font_bold;    // node texts and read-outs; layout measures with it
extern Font font_input;   // same image as bold, spacing -1: text input fields
extern Font font_small;   // directory part of recent files and other small text

struct TextSize {
    i64 width;
    i64 height;
};

struct OutlineFace;

// One step of the text walk that measuring and drawing share: a bitmap glyph
// (or '\n'), or a character of an outline font where the bitmap has none.
struct TextStep {
    u16 glyph;          // a cell
    OutlineFace *face;  // null for a bitmap glyph
    u32 outline_glyph;
    i64 advance;        // pixels, the letter spacing included
};
TextStep next_text_step(const Font *font, Span text, i64 *position);

// Width of the widest line (letter spacing after every glyph) and line height
// times the number of lines; an empty text is {0, line height}.
TextSize measure_text(const Font *font, Span text);

// Glyph index of the character starting at text[*position]; advances *position
// past the whole character. Line feeds come back as '\n' for the caller to handle.
u8 next_glyph(Span text, i64 *position);

// The code point of the UTF-8 character at text[*position], advancing past it
// as next_glyph does; a malformed or truncated sequence gives U+FFFD.
u32 next_code_point(Span text, i64 *position);

enum AssetResult : i32 { ASSET_OK = 0, ASSET_UNREADABLE = 1, ASSET_OUT_OF_MEMORY = 3 };

// Reads executable_directory() + relative_path and decodes it with decoder.
// 0 ok, 1 file unreadable, else 2 x the decoder's non-zero result.
i32 load_image_asset(CodecRef decoder, const char *relative_path, Image *out);

// Loads the image (FONT_GRID_ROWS high) and cuts it into glyphs; 0, the image loader's result, or
// ASSET_OUT_OF_MEMORY. On failure the font is left all zero.
i32 load_font(CodecRef decoder, Font *out, const char *relative_path, i32 space_width,
              f32 letter_spacing);

// Cuts a decoded font image (host pixels), 16 cells wide and grid_rows high,
// into the font's glyphs and sets its metrics; the font takes the image (not on
// failure). Any image size works: cells narrower or lower than one pixel give
// empty glyphs, cells beyond grid_rows stay empty. 0 ok, or
// ASSET_OUT_OF_MEMORY (odd, so it never looks like a decoder's code).
i32 font_from_image(Font *out, Image image, i32 space_width, f32 letter_spacing, i64 grid_rows = 16);

// Releases what font_from_image took (tests; the program keeps its fonts).
void font_free(Font *font);
