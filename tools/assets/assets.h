// The asset generator turns the ASCII-art sources of the interface fonts and the icon
// atlas into the PNG images the program loads from config/. Everything here is a build
// tool: it reports faults in the sources loudly (file:line) and exits non-zero, because a
// silently misplaced icon or glyph would only show up as a wrong pixel on screen.
#pragma once
#include "foundation/types.h"
#include "ui/font_cells.h"

#include <string>
#include <vector>

// A picture in the program's pixel order 0xAARRGGBB, rows top to bottom.
struct Sheet {
    i32 width = 0;
    i32 height = 0;
    std::vector<u32> pixels;
};

struct SourceText {
    std::string path;
    std::vector<std::string> lines;  // without line ends
};

// Paint characters of an art block; '.' is always transparent.
struct Palette {
    u32 colour[128] = {};
    bool defined[128] = {};
};

struct IconPlacement {
    std::string name;
    Rect source;
};

struct Glyph {
    i64 x, y, w, h;
    i32 top;
};

enum AssetResult : i32 { ASSET_OK = 0, ASSET_BAD_SOURCE = 1, ASSET_IO_FAILED = 2 };

// source_text.cpp
i32 read_source(const char *path, SourceText *out);
void report(const SourceText &src, i64 line_index, const char *format, ...)
    PRINTF_LIKE(3, 4);
std::vector<std::string> split_words(const std::string &line);
bool parse_int(const std::string &word, i64 *out);
bool is_skipped_line(const std::string &line);  // empty or a comment
i32 parse_colour_line(const SourceText &src, i64 line_index, Palette *palette);
// Collects the art rows that start at line_index: they run to the next empty or
// comment line. Returns the index of the first line after them.
i64 collect_art(const SourceText &src, i64 line_index, std::vector<std::string> *rows);
i32 paint_art(const SourceText &src, i64 first_line, const std::vector<std::string> &rows,
              const Palette &palette, Sheet *sheet, i64 x, i64 y);

// font_source.cpp, icon_source.cpp
i32 build_font(const SourceText &src, Sheet *out);
i32 build_atlas(const SourceText &src, Sheet *out, std::vector<IconPlacement> *placed);

// cut.cpp: the program's rule for turning a font sheet into glyphs.
void cut_glyphs(const Sheet &sheet, i32 space_width, Glyph glyphs[FONT_CELL_COUNT]);

// program_icon.cpp: the desktop icon at size x size pixels, and as SVG.
Sheet draw_program_icon(i32 size);
std::string program_icon_svg(void);

// The window's icons, side by side at the top of one sheet as wide as their
// sizes together and as tall as the largest.
enum { WINDOW_ICON_COUNT = 4 };
extern const i32 WINDOW_ICON_SIZES[WINDOW_ICON_COUNT];
Sheet window_icon_strip(void);

// png_out.cpp
i32 write_png(const std::string &path, const Sheet &sheet);

// preview.cpp
i32 write_previews(const std::string &dir, const Sheet &bold, const Sheet &micro,
                   const Sheet &atlas, const std::vector<IconPlacement> &icons);
