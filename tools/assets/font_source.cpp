// Font sources: a grid of glyph cells (ui/font_cells.h) drawn as ASCII art, and
// accented letters composed from a drawn letter and a drawn mark.
//
// Every glyph block has the same number of rows and starts at the same cell row, so a
// row of the art is a row of the line: the program trims each glyph to its ink and keeps
// the empty rows above it as the glyph's top offset, which is how the baseline survives.
#include "assets.h"

#include <cstdlib>
#include <map>

namespace {

// Builds a font sheet, a grid of glyph cells, in a single pass over the source lines. build_font
// acts on each line as it reads it, so a line can use only what stands above it: the header before
// a glyph, a drawn base and a mark before a compose, a drawn glyph before a repeat. Glyph art is
// painted straight into its cell, while compose and repeat start from a copy of a finished cell.
// The drawn array ties these together: it refuses a second filling of a cell and tells later lines
// which cells they may build on. The first fault is reported and ends the build.
struct FontHeader {
    i64 cell_w = 0, cell_h = 0;
    // top starts at -1 because 0 is a valid top row, whereas 0 rows is not valid; header_ready
    // relies on both to notice a header line that has not come yet.
    i64 top = -1, rows = 0;
};

// 'A' (any printable character in quotes), a number 0..255 or U+hex of a
// character that has a cell; the cell comes back.
bool parse_glyph_code(const std::string &word, i64 *code) {
    if (word.size() == 3 && word[0] == '\'' && word[2] == '\'') {
        *code = (unsigned char)word[1];
        return true;
    }
    if (word.size() > 2 && word[0] == 'U' && word[1] == '+') {
        char *end = nullptr;
        // strtoul stops at the first character that is not a hex digit, so *end must be the
        // terminator: U+E9 gives 0xE9, U+E9x is refused. The limit is tested on the unsigned long,
        // before the cast to u32 could cut a larger value down to a valid one.
        const unsigned long value = strtoul(word.c_str() + 2, &end, 16);
        if (!end || *end || value > 0x10FFFF) return false;
        *code = font_cell_of(u32(value));
        return *code >= 0;
    }
    return parse_int(word, code) && *code >= 0 && *code <= 255;
}

// "12" or "1-31"
bool parse_code_range(const std::string &word, i64 *first, i64 *last) {
    size_t dash = word.find('-');
    if (dash == std::string::npos) {
        if (!parse_glyph_code(word, first)) return false;
        *last = *first;
        return true;
    }
    // The range runs over cell numbers, not characters, since both ends are converted first. 1-31
    // gives first 1 and last 31; 31-1 is refused, so the caller's loop runs at least once.
    return parse_glyph_code(word.substr(0, dash), first) && parse_glyph_code(word.substr(dash + 1), last) &&
           *first <= *last;
}

// Reads the numbers after a header keyword. Zero passes here; the cell branch and header_ready
// refuse it where it makes no sense. Values read before a faulty word have already been stored, so
// a caller must not use them after a failure.
i32 parse_header_number(const SourceText &src, i64 line, const std::vector<std::string> &words,
                        size_t count, i64 *values) {
    for (size_t i = 0; i < count; i++) {
        // The word count is tested first, which keeps words[i + 1] in range on a line that is too
        // short.
        if (words.size() != count + 1 || !parse_int(words[i + 1], &values[i]) || values[i] < 0) {
            report(src, line, "expected: %s and %zu non-negative number(s)", words[0].c_str(), count);
            return ASSET_BAD_SOURCE;
        }
    }
    return ASSET_OK;
}

// Called before each glyph and compose, because both compute pixel positions from the header. A
// cell 12 high with top 2 takes up to 10 rows: 2 + 10 <= 12 passes, 11 rows would paint into the
// cell below.
bool header_ready(const SourceText &src, i64 line, const FontHeader &h) {
    if (h.cell_w > 0 && h.cell_h > 0 && h.rows > 0 && h.top >= 0) {
        if (h.top + h.rows <= h.cell_h) return true;
        report(src, line, "top %lld + rows %lld does not fit a cell %lld high", (long long)h.top,
               (long long)h.rows, (long long)h.cell_h);
        return false;
    }
    report(src, line, "cell, top and rows must come before the first glyph");
    return false;
}

// Copies the whole cell, empty rows included, so the copy keeps the same top offset once the glyph
// is trimmed. It is a snapshot of the pixels, not a link to the source cell.
void copy_cell(Sheet *sheet, const FontHeader &h, i64 from, i64 to) {
    i64 fx = (from % FONT_GRID_COLUMNS) * h.cell_w, fy = (from / FONT_GRID_COLUMNS) * h.cell_h;
    i64 tx = (to % FONT_GRID_COLUMNS) * h.cell_w, ty = (to / FONT_GRID_COLUMNS) * h.cell_h;
    for (i64 y = 0; y < h.cell_h; y++)
        for (i64 x = 0; x < h.cell_w; x++)
            sheet->pixels[size_t((ty + y) * sheet->width + tx + x)] =
                sheet->pixels[size_t((fy + y) * sheet->width + fx + x)];
}

// x and y count from the cell's own top left corner and are not checked, so a caller must stay
// inside cell_w and cell_h or it reaches a neighbouring cell.
u32 &cell_pixel(Sheet *sheet, const FontHeader &h, i64 cell, i64 x, i64 y) {
    const i64 cx = (cell % FONT_GRID_COLUMNS) * h.cell_w, cy = (cell / FONT_GRID_COLUMNS) * h.cell_h;
    return sheet->pixels[size_t((cy + y) * sheet->width + cx + x)];
}

// compose <cell> <base> <mark> <art row> [shrink] [clear]: the base glyph with
// the mark's art centred over its ink, the mark's first row at the art row
// (-1 and below reach into the rows above the art). shrink makes room above
// a tall letter: its second art row goes and the first moves down into it.
// clear empties the rows the mark spans first (the dot of i and j).
i32 compose_glyph(const SourceText &src, i64 line, const std::vector<std::string> &words, const FontHeader &h,
                  const std::map<std::string, std::vector<std::string>> &marks, const Palette &palette,
                  bool *drawn, Sheet *out) {
    i64 cell = 0, base = 0, row = 0;
    if (words.size() < 5 || !parse_glyph_code(words[1], &cell) || !parse_glyph_code(words[2], &base) ||
        !parse_int(words[4], &row)) {
        report(src, line, "expected: compose <code> <drawn base> <mark> <art row> [shrink] [clear]");
        return ASSET_BAD_SOURCE;
    }
    // The mark must stand above this line in the source, since build_font adds marks as it meets
    // them. base is a valid index here because parse_glyph_code succeeded.
    auto mark = marks.find(words[3]);
    if (!drawn[base] || mark == marks.end()) {
        report(src, line, "compose needs a drawn base and a mark drawn before it");
        return ASSET_BAD_SOURCE;
    }
    if (drawn[cell]) {
        report(src, line, "glyph %lld is drawn already", (long long)cell);
        return ASSET_BAD_SOURCE;
    }
    bool shrink = false, clear = false;
    for (size_t w = 5; w < words.size(); w++) {
        if (words[w] == "shrink") shrink = true;
        else if (words[w] == "clear") clear = true;
        else {
            report(src, line, "'%s' is neither shrink nor clear", words[w].c_str());
            return ASSET_BAD_SOURCE;
        }
    }
    const std::vector<std::string> &art = mark->second;
    // row counts from the first art row, so with top 3 an art row of -2 puts the mark's first row
    // at cell row 1. An art row of -4 would give -1, outside the cell, and is refused.
    const i64 top = h.top + row;
    if (top < 0 || top + i64(art.size()) > h.cell_h) {
        report(src, line, "the mark at art row %lld leaves the cell", (long long)row);
        return ASSET_BAD_SOURCE;
    }
    drawn[cell] = true;
    // All later steps change only this copy; the base glyph stays as drawn and can serve further
    // compose lines.
    copy_cell(out, h, base, cell);
    if (shrink)
        for (i64 x = 0; x < h.cell_w; x++) {
            // The first art row must be copied down before it is cleared, or its ink would be
            // lost.
            cell_pixel(out, h, cell, x, h.top + 1) = cell_pixel(out, h, cell, x, h.top);
            cell_pixel(out, h, cell, x, h.top) = 0;
        }
    // This comes after the copy and before the ink is measured, so a removed dot no longer
    // influences where the mark is centred. Whole cell rows are emptied, not only the columns
    // below the mark.
    if (clear)
        for (i64 y = top; y < top + i64(art.size()); y++)
            for (i64 x = 0; x < h.cell_w; x++) cell_pixel(out, h, cell, x, y) = 0;
    // Finds the outermost columns with visible ink over the full cell height. right stays -1 if
    // there is none, and the mark then starts at column 0.
    i64 left = h.cell_w, right = -1, mark_width = 0;
    for (i64 x = 0; x < h.cell_w; x++)
        for (i64 y = 0; y < h.cell_h; y++)
            if (cell_pixel(out, h, cell, x, y) >> 24) {
                left = x < left ? x : left;
                right = x > right ? x : right;
            }
    for (const std::string &r : art) mark_width = i64(r.size()) > mark_width ? i64(r.size()) : mark_width;
    // Ink in columns 2 to 6 is 5 wide, so a mark 3 wide starts at 2 + (5 - 3) / 2 = 3. For a mark
    // wider than the ink the difference is negative: ink in column 3 alone gives 3 + (1 - 3) / 2 =
    // 2.
    i64 x0 = right < 0 ? 0 : left + (right - left + 1 - mark_width) / 2;
    if (x0 < 0) x0 = 0;
    // In a cell 8 wide, ink in columns 6 and 7 puts a mark 4 wide at 5, one column over the edge,
    // so x0 becomes 4.
    if (x0 + mark_width > h.cell_w) x0 = h.cell_w - mark_width;
    for (i64 r = 0; r < i64(art.size()); r++)
        for (i64 c = 0; c < i64(art[r].size()); c++) {
            const unsigned char ch = (unsigned char)art[r][c];
            if (ch == '.') continue;
            // The test against 128 must come first, as the palette tables have only 128 entries.
            // Looking colours up here, not when the mark is read, means a colour line may follow
            // the mark as long as it precedes the compose.
            if (ch >= 128 || !palette.defined[ch]) {
                report(src, line, "mark %s: '%c' is not a paint character", words[3].c_str(), ch);
                return ASSET_BAD_SOURCE;
            }
            cell_pixel(out, h, cell, x0 + c, top + r) = palette.colour[ch];
        }
    return ASSET_OK;
}

}  // namespace

// out must arrive with width 0, because a nonzero width is what marks the cell line as already
// read. After a failure out may hold a partly painted sheet.
i32 build_font(const SourceText &src, Sheet *out) {
    FontHeader h;
    Palette palette;
    bool drawn[FONT_CELL_COUNT] = {};
    std::map<std::string, std::vector<std::string>> marks;
    i64 line = 0;
    while (line < i64(src.lines.size())) {
        if (is_skipped_line(src.lines[line])) {
            line++;
            continue;
        }
        std::vector<std::string> words = split_words(src.lines[line]);
        const std::string &key = words[0];
        i32 result = ASSET_OK;
        if (key == "cell") {
            i64 v[2];
            result = parse_header_number(src, line, words, 2, v);
            if (result == ASSET_OK && (v[0] == 0 || v[1] == 0 || v[0] > 64 || v[1] > 64 || out->width)) {
                report(src, line, "cell is given once, 1..64 pixels each way");
                result = ASSET_BAD_SOURCE;
            }
            if (result == ASSET_OK) {
                h.cell_w = v[0];
                h.cell_h = v[1];
                out->width = i32(FONT_GRID_COLUMNS * h.cell_w);
                out->height = i32(FONT_GRID_ROWS * h.cell_h);
                // Zero is fully transparent, so cells that are never drawn and the unpainted parts
                // of drawn ones need no further clearing.
                out->pixels.assign(size_t(out->width) * size_t(out->height), 0);
            }
        } else if (key == "top") {
            result = parse_header_number(src, line, words, 1, &h.top);
        } else if (key == "rows") {
            result = parse_header_number(src, line, words, 1, &h.rows);
        } else if (key == "colour") {
            result = parse_colour_line(src, line, &palette);
        } else if (key == "glyph") {
            i64 code = 0;
            if (words.size() != 2 || !parse_glyph_code(words[1], &code)) {
                report(src, line, "expected: glyph 'c', glyph <0..255> or glyph U+<hex>");
                return ASSET_BAD_SOURCE;
            }
            if (!header_ready(src, line, h)) return ASSET_BAD_SOURCE;
            if (drawn[code]) {
                report(src, line, "glyph %lld is drawn twice", (long long)code);
                return ASSET_BAD_SOURCE;
            }
            drawn[code] = true;
            std::vector<std::string> rows;
            i64 next = collect_art(src, line + 1, &rows);
            // An exact row count keeps the baseline common to all glyphs, and also catches a blank
            // line inside the art, which would end the block early.
            if (i64(rows.size()) != h.rows) {
                report(src, line, "glyph %s has %zu rows, every glyph has %lld (a block ends at an empty line)",
                       words[1].c_str(), rows.size(), (long long)h.rows);
                return ASSET_BAD_SOURCE;
            }
            for (i64 r = 0; r < h.rows; r++) {
                // Shorter rows are fine, as the rest stays transparent; a longer one would run
                // into the cell to the right.
                if (i64(rows[r].size()) > h.cell_w) {
                    report(src, line + 1 + r, "row is %zu wide, a cell is %lld", rows[r].size(), (long long)h.cell_w);
                    return ASSET_BAD_SOURCE;
                }
            }
            result = paint_art(src, line + 1, rows, palette, out, (code % FONT_GRID_COLUMNS) * h.cell_w,
                               (code / FONT_GRID_COLUMNS) * h.cell_h + h.top);
            if (result != ASSET_OK) return result;
            // next is already the first line after the art, so the loop must skip the line++ at
            // its end.
            line = next;
            continue;
        } else if (key == "mark") {
            // mark <name>, then its art: a diacritic for compose
            std::vector<std::string> rows;
            i64 next = collect_art(src, line + 1, &rows);
            // cell_h is 0 until the cell line has been read, so a mark placed above it is refused
            // here too.
            if (words.size() != 2 || rows.empty() || i64(rows.size()) > h.cell_h || marks.count(words[1])) {
                report(src, line, "expected: mark <new name>, then one or more art rows");
                return ASSET_BAD_SOURCE;
            }
            marks[words[1]] = rows;
            line = next;
            continue;
        } else if (key == "compose") {
            if (!header_ready(src, line, h)) return ASSET_BAD_SOURCE;
            result = compose_glyph(src, line, words, h, marks, palette, drawn, out);
        } else if (key == "repeat") {
            // repeat <glyph> <codes or ranges>...: cells that show an already drawn glyph
            i64 from = 0;
            // No header check is needed: a drawn cell can exist only after header_ready has passed
            // for some glyph.
            if (words.size() < 3 || !parse_glyph_code(words[1], &from) || !drawn[from]) {
                report(src, line, "expected: repeat <drawn glyph> <code or first-last>...");
                return ASSET_BAD_SOURCE;
            }
            for (size_t w = 2; w < words.size(); w++) {
                i64 first = 0, last = 0;
                if (!parse_code_range(words[w], &first, &last)) {
                    report(src, line, "'%s' is not a code or a range first-last", words[w].c_str());
                    return ASSET_BAD_SOURCE;
                }
                for (i64 code = first; code <= last; code++) {
                    // This also refuses a range that includes the source glyph itself. For
                    // example, repeat 0 1-31 fills 31 cells, while repeat 0 0-31 stops at cell 0.
                    if (drawn[code]) {
                        report(src, line, "glyph %lld is drawn already", (long long)code);
                        return ASSET_BAD_SOURCE;
                    }
                    drawn[code] = true;
                    copy_cell(out, h, from, code);
                }
            }
        } else {
            report(src, line, "unknown line '%s' (art belongs right below its glyph line)", key.c_str());
            return ASSET_BAD_SOURCE;
        }
        if (result != ASSET_OK) return result;
        line++;
    }
    if (out->width == 0) {
        report(src, 0, "no cell line: the font has no size");
        return ASSET_BAD_SOURCE;
    }
    // Every printable character must exist; the space is the one that stays empty.
    for (i64 code = 33; code <= 126; code++) {
        // Cells filled by compose or repeat count as drawn too. The line index in the report
        // cannot be negative, because a font without a cell line has already been turned away.
        if (!drawn[code]) {
            report(src, i64(src.lines.size()) - 1, "glyph '%c' (%lld) is missing", char(code), (long long)code);
            return ASSET_BAD_SOURCE;
        }
    }
    return ASSET_OK;
}
