// Reading the art sources: lines, words, numbers, palettes and art blocks. The source
// formats are described at the top of each .txt file; this file holds what they share.
#include "assets.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Splits the file into lines without their endings. A last line with no newline is kept, a final
// newline adds no empty line, and an empty file gives no lines. When reading fails partway, out
// still holds the lines read so far, so go by the return code.
i32 read_source(const char *path, SourceText *out) {
    FILE *file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "%s: cannot open\n", path);
        return ASSET_IO_FAILED;
    }
    out->path = path;
    out->lines.clear();
    std::string line;
    for (int c; (c = fgetc(file)) != EOF;) {
        if (c == '\n') {
            out->lines.push_back(line);
            line.clear();
        } else if (c != '\r') {  // sources edited on another system stay readable
            line.push_back(char(c));
        }
    }
    if (!line.empty()) out->lines.push_back(line);
    // Asked before fclose, because fgetc returns EOF for a read error as well as for the end of
    // the file.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        fprintf(stderr, "%s: read failed\n", path);
        return ASSET_IO_FAILED;
    }
    return ASSET_OK;
}

// line_index counts from 0, as in src.lines; the message adds 1 to match an editor.
void report(const SourceText &src, i64 line_index, const char *format, ...) {
    fprintf(stderr, "%s:%lld: ", src.path.c_str(), (long long)(line_index + 1));
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

std::vector<std::string> split_words(const std::string &line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The whole word must be a number: "12px" fails because end stops at the p. Base 0 also reads a
// leading 0 as octal, so "010" gives 8. On failure *out is left alone.
bool parse_int(const std::string &word, i64 *out) {
    if (word.empty()) return false;
    char *end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise reject
    // a good number.
    errno = 0;
    long long value = strtoll(word.c_str(), &end, 0);  // base 0: 0x.. for colours
    if (errno != 0 || *end != 0) return false;
    *out = value;
    return true;
}

// Blank lines count as skipped, but "//" only in the first column.
bool is_skipped_line(const std::string &line) {
    for (char c : line)
        if (c != ' ' && c != '\t') return line.compare(0, 2, "//") == 0;
    return true;
}

i32 parse_colour_line(const SourceText &src, i64 line_index, Palette *palette) {
    // colour <character> <0xAARRGGBB> [description]
    std::vector<std::string> words = split_words(src.lines[line_index]);
    i64 value = 0;
    if (words.size() < 3 || words[1].size() != 1 || !parse_int(words[2], &value) || value < 0 ||
        value > 0xFFFFFFFFll) {
        report(src, line_index, "expected: colour <character> <0xAARRGGBB> [what it is for]");
        return ASSET_BAD_SOURCE;
    }
    unsigned char c = (unsigned char)words[1][0];
    // '/' is refused because an art row starting with "//" would read as a comment and end its
    // block.
    if (c >= 128 || c == '.' || c == '/') {
        report(src, line_index, "'%c' cannot be a paint character ('.' is transparent)", c);
        return ASSET_BAD_SOURCE;
    }
    if (palette->defined[c]) {
        report(src, line_index, "paint character '%c' is defined twice", c);
        return ASSET_BAD_SOURCE;
    }
    palette->defined[c] = true;
    palette->colour[c] = u32(value);
    return ASSET_OK;
}

// Returns the index of the line that ended the block. Rows are consecutive source lines, so
// paint_art can report row r as first_line + r.
i64 collect_art(const SourceText &src, i64 line_index, std::vector<std::string> *rows) {
    rows->clear();
    i64 i = line_index;
    while (i < i64(src.lines.size()) && !is_skipped_line(src.lines[i])) rows->push_back(src.lines[i++]);
    return i;
}

// '.' leaves the pixel already there. An error stops at once, with earlier pixels painted.
i32 paint_art(const SourceText &src, i64 first_line, const std::vector<std::string> &rows,
              const Palette &palette, Sheet *sheet, i64 x, i64 y) {
    for (i64 r = 0; r < i64(rows.size()); r++) {
        const std::string &row = rows[r];
        for (i64 col = 0; col < i64(row.size()); col++) {
            unsigned char c = (unsigned char)row[col];
            if (c == '.') continue;
            if (c >= 128 || !palette.defined[c]) {
                report(src, first_line + r, "column %lld: '%c' is not a paint character", (long long)col + 1, c);
                return ASSET_BAD_SOURCE;
            }
            i64 px = x + col, py = y + r;
            // Callers check the block against its rectangle first; this guards the sheet.
            if (px < 0 || py < 0 || px >= sheet->width || py >= sheet->height) {
                report(src, first_line + r, "column %lld lies outside the image", (long long)col + 1);
                return ASSET_BAD_SOURCE;
            }
            // Rows lie end to end: in a sheet 64 wide, px 18, py 33 is index 33 * 64 + 18 = 2130.
            sheet->pixels[size_t(py * sheet->width + px)] = palette.colour[c];
        }
    }
    return ASSET_OK;
}
