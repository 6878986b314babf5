// Font loading and cutting, the interface image loader, and the text walk that
// measuring and drawing share.
#include "ui/font.h"

#include <cmath>
#include "foundation/memory.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/platform.h"

// Until loaded, these fonts have null glyphs, so measure_text skips its loop and answers a size of
// zero by zero.
Font font_bold = {};
Font font_input = {};
Font font_small = {};


// A plug-in may answer any i32; doubling saturates so the code stays even and non-zero.
static i32 doubled_code(i32 result) {
    // Doubled in 64 bits so that the range tests see the true product; a decoder's 4 becomes 8.
    // INT32_MIN is even already, while INT32_MAX needs the minus one.
    i64 doubled = 2 * i64(result);
    if (doubled > INT32_MAX) return INT32_MAX - 1;
    if (doubled < INT32_MIN) return INT32_MIN;
    return i32(doubled);
}

// A decoder failure comes back doubled, and out then stays the empty record set here, since
// decode_image writes it on success alone.
i32 load_image_asset(CodecRef decoder, const char *relative_path, Image *out) {
    *out = Image{};
    Span path = data_path(relative_path);
    if (!path.pointer) return ASSET_UNREADABLE;
    FileBuffer file = platform_read_file(path);
    if (!file.data) return ASSET_UNREADABLE;
    i32 result = decode_image(decoder, Span{file.size, (const char *)file.data}, out);
    file_buffer_free(&file);
    return result == 0 ? ASSET_OK : doubled_code(result);
}

// A decoder's record is outside data: only trust pixels that the capacity covers.
static bool image_is_readable(const Image *image) {
    // The signs are tested before the casts below, which would turn a negative size into a huge
    // unsigned one.
    if (!image->pixels || image->width <= 0 || image->height <= 0) return false;
    // Dividing the capacity avoids a product that could overflow. With a capacity of 102400 and a
    // width of 320, a row takes 1280 bytes and up to 80 rows pass.
    if (u64(image->width) > image->capacity / 4) return false;
    u64 row_bytes = u64(image->width) * 4;  // cannot overflow: at most the capacity
    return u64(image->height) <= image->capacity / row_bytes;
}

// Any non-zero alpha counts as ink, however faint. The coordinates are not checked here, so
// callers must stay inside an image that passed image_is_readable.
static bool pixel_visible(const Image *image, i64 x, i64 y) {
    const u32 *pixels = (const u32 *)image->pixels;
    return (pixels[y * image->width + x] >> 24) != 0;
}

static bool column_visible(const Image *image, i64 x, i64 top, i64 bottom) {
    for (i64 y = top; y < bottom; y++)
        if (pixel_visible(image, x, y)) return true;
    return false;
}

static bool row_visible(const Image *image, i64 y, i64 left, i64 right) {
    for (i64 x = left; x < right; x++)
        if (pixel_visible(image, x, y)) return true;
    return false;
}

// Columns are trimmed first (right, then left), rows only within the kept
// columns; the rows dropped above the glyph are its top offset.
static Glyph cut_glyph(const Image *image, i64 cell_x, i64 cell_y, i64 cw, i64 ch) {
    Glyph glyph = {cell_x, cell_y, 0, 0, 0};
    i64 right = cell_x + cw, left = cell_x;
    while (right > left && !column_visible(image, right - 1, cell_y, cell_y + ch)) right--;
    while (left < right && !column_visible(image, left, cell_y, cell_y + ch)) left++;
    // A cell without ink keeps its origin and zero size. Past this point some kept column has ink,
    // so the row trimming ends with at least one row.
    if (left == right) return glyph;
    i64 bottom = cell_y + ch, top = cell_y;
    while (bottom > top && !row_visible(image, bottom - 1, left, right)) bottom--;
    while (top < bottom && !row_visible(image, top, left, right)) top++;
    // With the cell starting at row 32 and its first ink in row 35, the top offset is 3.
    glyph = Glyph{left, top, right - left, bottom - top, i32(top - cell_y)};
    return glyph;
}

// Half away from zero; absurd values are clamped so the i32 stays defined.
static i32 round_spacing(f32 value) {
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it.
    if (value != value) return 0;
    if (value < -1000.0f) return -1000;
    if (value > 1000.0f) return 1000;
    return i32(std::round(value));
}

// On success the font takes over the image's pixels; on failure they stay with the caller. An
// unusable image still gives ASSET_OK, with empty cells and a space of space_width.
i32 font_from_image(Font *out, Image image, i32 space_width, f32 letter_spacing, i64 grid_rows) {
    *out = Font{};
    Glyph *glyphs = (Glyph *)mem_alloc_zeroed(sizeof(Glyph) * FONT_CELL_COUNT);
    if (!glyphs) return ASSET_OUT_OF_MEMORY;
    // The row count is checked before it divides the height; when anything fails, the cell size
    // stays 0 and no pixel is read.
    bool readable = image_is_readable(&image) && grid_rows >= 1 && grid_rows <= FONT_GRID_ROWS;
    i64 cw = readable ? image.width / FONT_GRID_COLUMNS : 0;
    i64 ch = readable ? image.height / grid_rows : 0;
    i64 largest = space_width;
    for (i64 k = 0; k < FONT_GRID_COLUMNS * (readable ? grid_rows : 16); k++) {
        i64 cell_x = (k % FONT_GRID_COLUMNS) * cw, cell_y = (k / FONT_GRID_COLUMNS) * ch;
        Glyph glyph = {cell_x, cell_y, 0, 0, 0};
        if (cw > 0 && ch > 0) glyph = cut_glyph(&image, cell_x, cell_y, cw, ch);
        // A blank space cell is trimmed to width 0, which would leave no gap between words.
        if (k == ' ' && glyph.width == 0) glyph.width = space_width;
        if (glyph.width > largest) largest = glyph.width;
        glyphs[k] = glyph;
    }
    out->glyphs = glyphs;
    out->image = image;
    out->largest_glyph_width = i32(largest);
    out->line_height = FONT_LINE_HEIGHT;
    out->space_width = space_width;
    out->letter_spacing = round_spacing(letter_spacing);
    out->letter_spacing_real = letter_spacing;
    const Glyph &capital = glyphs[u8('A')];
    // The bottom edge of the capital A sets the baseline: a top offset of 3 and a height of 9 give
    // 12.
    out->baseline = capital.top_offset + i32(capital.height);
    // Outline capitals stand about 0.72 of the size.
    out->outline_size = i32(std::lround(f64(capital.height) / 0.72));
    // Opaque black is both the fallback ink and the outer loop's sign that no other colour has
    // been found yet.
    out->ink = 0xFF000000u;
    if (capital.width > 0)
        for (i64 y = capital.source_y; y < capital.source_y + capital.height && out->ink == 0xFF000000u; y++)
            for (i64 x = capital.source_x; x < capital.source_x + capital.width; x++)
                if (pixel_visible(&image, x, y)) {
                    out->ink = ((const u32 *)image.pixels)[y * image.width + x];
                    break;
                }
    return ASSET_OK;
}

i32 load_font(CodecRef decoder, Font *out, const char *relative_path, i32 space_width,
              f32 letter_spacing) {
    *out = Font{};
    Image image;
    i32 result = load_image_asset(decoder, relative_path, &image);
    if (result != ASSET_OK) return result;
    result = font_from_image(out, image, space_width, letter_spacing, FONT_GRID_ROWS);
    // The font did not take the image over, so its pixels are released here.
    if (result != ASSET_OK) free_image(&image);
    return result;
}

void font_free(Font *font) {
    mem_free(font->glyphs);
    free_image(&font->image);
    *font = Font{};
}

// How many continuation bytes a lead byte announces; -1 for bytes that cannot
// start a character.
static i32 continuation_count(u8 lead) {
    // Values 0x80 to 0xBF are continuation bytes and cannot lead. The five- and six-byte forms are
    // still counted, so that such a sequence is skipped as one character.
    if (lead < 0x80) return 0;
    if (lead < 0xC0) return -1;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    if (lead < 0xFE) return 5;
    return -1;
}

// A truncated sequence stops at the first byte that is not a continuation byte,
// so a broken character never swallows the line feed or letter after it.
u8 next_glyph(Span text, i64 *position) {
    // The caller must ensure that the position is below the length. At least one byte is consumed
    // per call, which lets the text loops end.
    u8 byte = (u8)text.pointer[*position];
    *position += 1;
    i32 follow = continuation_count(byte);
    if (follow == 0) return byte;
    if (follow < 0) return FONT_REPLACEMENT_GLYPH;
    while (follow > 0 && *position < text.length && ((u8)text.pointer[*position] & 0xC0) == 0x80) {
        *position += 1;
        follow--;
    }
    // Every multi-byte character yields cell 0 here; next_text_step looks for something better.
    return 0;
}

u32 next_code_point(Span text, i64 *position) {
    const i64 start = *position;
    u8 lead = (u8)text.pointer[start];
    *position += 1;
    i32 follow = continuation_count(lead);
    if (follow == 0) return lead;
    if (follow < 0 || follow > 3) {
        *position = start;
        next_glyph(text, position);  // the same span a glyph walk skips
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three followers.
    // E2 82 AC gives 2, then 0x82, then 0x20AC.
    u32 value = lead & (0x3Fu >> follow);
    i32 needed = follow;
    while (needed > 0 && *position < text.length && ((u8)text.pointer[*position] & 0xC0) == 0x80) {
        value = (value << 6) | ((u8)text.pointer[*position] & 0x3F);
        *position += 1;
        needed--;
    }
    static const u32 smallest[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses cut-off sequences, overlong spellings (C0 80 would give 0, below 0x80), surrogates
    // and values beyond Unicode. The position has already moved past the bytes read.
    if (needed > 0 || value < smallest[follow] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
        return 0xFFFD;
    return value;
}

// Tries the font's own cell, then an outline face, then the cell next_glyph chose. The position
// moves through next_glyph alone; the second decoding works on a copy.
TextStep next_text_step(const Font *font, Span text, i64 *position) {
    const i64 start = *position;
    TextStep step = {next_glyph(text, position), nullptr, 0, 0};
    // ASCII and stray continuation bytes skip the lookup, as next_glyph has already settled their
    // cell.
    if ((u8)text.pointer[start] >= 0xC0) {
        i64 p = start;
        const u32 code = next_code_point(text, &p);
        // The no-break space is the space; other cells without ink are not drawn.
        const i64 cell = code == 0xA0 ? ' ' : font_cell_of(code);
        if (cell >= 0 && (cell == ' ' || font->glyphs[cell].width > 0)) {
            step.glyph = u16(cell);
            step.advance = font->glyphs[cell].width + font->letter_spacing;
            return step;
        }
        OutlineFace *face = code != 0xFFFD ? outline_face_for_character(code, font->outline_size) : nullptr;
        OutlineGlyph g;
        const u32 index = face ? outline_glyph_index(face, code) : 0;
        if (index && outline_glyph(face, index, &g)) {
            step.face = face;
            step.outline_glyph = index;
            // The outline advance is in 64ths of a pixel; adding 32 rounds to the nearest, so 615
            // becomes 10.
            step.advance = ((g.advance + 32) >> 6) + font->letter_spacing;
            return step;
        }
    }
    // A line feed keeps an advance of 0, leaving the line change to the caller.
    if (step.glyph != '\n') step.advance = font->glyphs[step.glyph].width + font->letter_spacing;
    return step;
}

// Empty text still measures one line high, and a trailing line feed adds another. Letter spacing
// is counted after the last character too.
TextSize measure_text(const Font *font, Span text) {
    i64 line_height = font->line_height;
    TextSize size = {0, line_height};
    i64 line = 0;
    i64 position = 0;
    while (font->glyphs && text.pointer && position < text.length) {
        TextStep step = next_text_step(font, text, &position);
        if (!step.face && step.glyph == '\n') {
            if (line > size.width) size.width = line;
            line = 0;
            size.height += line_height;
            continue;
        }
        line += step.advance;
    }
    // The last line may have no line feed to close it, so its width is compared here.
    if (line > size.width) size.width = line;
    return size;
}
