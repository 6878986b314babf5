// Previews for whoever edits the art: the sheets and the atlas enlarged, and sample
// interface text and icons composited at 1:1 (and enlarged) with the program's cutting
// and spacing rules, so what these images show is what the interface will show.
#include "assets.h"

#include <cstring>

namespace {

// Renders the finished sheets into five PNG images for checking the art by eye. write_previews
// asks for a gridded view of each font, a framed view of the atlas and one page of sample text and
// icons, which is saved at both sizes. Text passes from make_font, which cuts the sheet into
// glyphs, through glyph_for, which picks a cell per character, to blit. Everything painted over a
// background ends in blend, which clips to the target and expects it to be opaque, so each picture
// gets a solid background first and is enlarged last.
const u32 BASE = 0xFFDFE9F5;       // the interface's default background
const u32 BOX_BORDER = 0xFF9FAEC2;
const i32 ZOOM = 4;

Sheet blank(i32 w, i32 h, u32 colour) {
    Sheet s;
    s.width = w;
    s.height = h;
    s.pixels.assign(size_t(w) * size_t(h), colour);
    return s;
}

// The interface's compositing over an opaque destination (the back buffer always is).
void blend(Sheet *dst, i64 x, i64 y, u32 src) {
    // Callers rely on this clipping: the frames in atlas_preview may start at -1, and text may run
    // past the right edge.
    if (x < 0 || y < 0 || x >= dst->width || y >= dst->height) return;
    u32 &d = dst->pixels[size_t(y * dst->width + x)];
    u32 a = src >> 24;
    if (a == 255) {
        d = src;
        return;
    }
    if (a == 0) return;
    u32 out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        u32 s = (src >> shift) & 255, t = (d >> shift) & 255;
        // Adding 255 before the shift keeps a colour unchanged when blended over itself: 200 over
        // 200 gives (200 * 255 + 255) >> 8 = 200. White over black at alpha 128 gives (32640 +
        // 255) >> 8 = 128.
        out |= (((s * a + t * (255 - a) + 255) >> 8) & 255) << shift;
    }
    d = out;
}

// Only the target is clipped; from must lie inside src. opacity must stay within 0 to 1, as a
// larger alpha would lose its top bits in the shift. The scaled alpha is cut to a whole number:
// 255 at 0.35 becomes 89.
void blit(Sheet *dst, const Sheet &src, Rect from, i64 x, i64 y, float opacity) {
    for (i64 j = 0; j < from.h; j++) {
        for (i64 i = 0; i < from.w; i++) {
            u32 p = src.pixels[size_t((from.y + j) * src.width + from.x + i)];
            u32 a = u32(float(p >> 24) * opacity);
            blend(dst, x + i, y + j, (p & 0xFFFFFF) | (a << 24));
        }
    }
}

void fill(Sheet *dst, Rect r, u32 colour) {
    for (i64 y = r.y; y < r.y + r.h; y++)
        for (i64 x = r.x; x < r.x + r.w; x++) blend(dst, x, y, colour);
}

// The sides leave out the top and bottom rows, so no corner is blended twice, which would show
// with a translucent colour. The frame lies inside r.
void outline(Sheet *dst, Rect r, u32 colour) {
    fill(dst, {r.x, r.y, r.w, 1}, colour);
    fill(dst, {r.x, r.y + r.h - 1, r.w, 1}, colour);
    fill(dst, {r.x, r.y + 1, 1, r.h - 2}, colour);
    fill(dst, {r.x + r.w - 1, r.y + 1, 1, r.h - 2}, colour);
}

// sheet is borrowed, so the Sheet given to make_font must outlive this struct.
struct PreviewFont {
    const Sheet *sheet;
    Glyph glyphs[FONT_CELL_COUNT];
    i32 spacing;
    i64 largest;
};

PreviewFont make_font(const Sheet &sheet, i32 space_width, i32 spacing) {
    PreviewFont f;
    f.sheet = &sheet;
    f.spacing = spacing;
    cut_glyphs(sheet, space_width, f.glyphs);
    // Starting from space_width makes the result at least as wide as a space, whatever the ink.
    f.largest = space_width;
    for (const Glyph &g : f.glyphs)
        if (g.w > f.largest) f.largest = g.w;
    return f;
}

// A character's cell; characters the font has no ink for show glyph 0.
i64 glyph_for(const PreviewFont &f, const char *text, i64 *i) {
    u8 b = u8(text[*i]);
    // ASCII is returned without a test for ink, so a space keeps its own cell and width and does
    // not turn into glyph 0.
    if (b < 128) return b;
    // The number of bytes that follow a UTF-8 lead byte. A stray byte from 0x80 to 0xBF gives 0
    // and ends up as glyph 0; 0xFE and 0xFF would match the 0xF8 case, so the next line sets them
    // back to 0.
    i64 skip = b >= 0xFC && b <= 0xFD ? 5 : b >= 0xF8 ? 4 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0xFE) skip = 0;
    u32 code = skip ? b & (0x3Fu >> skip) : 0;
    // Moves *i to the last byte used, so the caller's i++ lands on the next character, and stops
    // at the terminator if the text ends early. For the bytes C3 A9, code starts as 3 and becomes
    // (3 << 6) | 0x29 = 0xE9.
    for (i64 k = 0; k < skip && text[*i + 1]; k++) code = (code << 6) | (u8(text[++*i]) & 0x3F);
    const i64 cell = skip ? font_cell_of(code) : -1;
    return cell >= 0 && f.glyphs[cell].w > 0 ? cell : 0;
}

// y is the top of the text line; g.top puts back the empty rows that cutting removed, which keeps
// the baseline. The returned width includes the spacing after the last glyph, so more text can
// start right there: two glyphs 5 wide with spacing 1 return 12.
i64 draw_text(Sheet *dst, const PreviewFont &f, i64 x, i64 y, const char *text, float opacity) {
    i64 pen = x;
    for (i64 i = 0; text[i]; i++) {
        const Glyph &g = f.glyphs[glyph_for(f, text, &i)];
        if (g.w > 0 && g.h > 0) blit(dst, *f.sheet, {g.x, g.y, g.w, g.h}, pen, y + g.top, opacity);
        pen += g.w + f.spacing;
    }
    return pen - x;
}

// Input fields give every character the same cell and centre the glyph in it.
void draw_field_text(Sheet *dst, const PreviewFont &f, i64 x, i64 y, const char *text) {
    // i counts bytes and k characters, so a character of several bytes still takes one field cell.
    for (i64 i = 0, k = 0; text[i]; i++, k++) {
        const Glyph &g = f.glyphs[glyph_for(f, text, &i)];
        // With largest 7 and spacing -1 the cells are 6 apart; a glyph 3 wide at k = 2 lands at x
        // + 12 + 2.
        i64 gx = x + k * (f.largest + f.spacing) + (f.largest - g.w) / 2;
        if (g.w > 0 && g.h > 0) blit(dst, *f.sheet, {g.x, g.y, g.w, g.h}, gx, y + g.top, 1.0f);
    }
}

Sheet enlarge(const Sheet &s, i32 zoom) {
    Sheet out = blank(s.width * zoom, s.height * zoom, 0);
    // Integer division repeats each source pixel as a zoom by zoom square with no smoothing: at
    // zoom 4, columns 4 to 7 all read source column 1.
    for (i64 y = 0; y < out.height; y++)
        for (i64 x = 0; x < out.width; x++)
            out.pixels[size_t(y * out.width + x)] = s.pixels[size_t((y / zoom) * s.width + x / zoom)];
    return out;
}

Sheet font_sheet_preview(const Sheet &font) {
    // Flattened onto white first, because enlarge copies pixels as they are and would carry the
    // transparency along.
    Sheet flat = blank(font.width, font.height, 0xFFFFFFFF);
    blit(&flat, font, {0, 0, font.width, font.height}, 0, 0, 1.0f);
    Sheet big = enlarge(flat, ZOOM);
    i64 cw = font.width / FONT_GRID_COLUMNS * ZOOM, ch = font.height / FONT_GRID_ROWS * ZOOM;
    // Drawn after enlarging, so a grid line is one pixel wide and hides only a quarter of a source
    // pixel's width.
    for (i64 k = 1; k < FONT_GRID_COLUMNS; k++) fill(&big, {k * cw, 0, 1, big.height}, 0xFF7FA0D0);
    for (i64 k = 1; k < FONT_GRID_ROWS; k++) fill(&big, {0, k * ch, big.width, 1}, 0xFF7FA0D0);
    return big;
}

Sheet atlas_preview(const Sheet &atlas, const std::vector<IconPlacement> &icons) {
    Sheet flat = blank(atlas.width, atlas.height, 0);
    // The checkerboard shows where the atlas is transparent. It must be laid down before the blit,
    // which needs an opaque target.
    for (i64 y = 0; y < atlas.height; y++)
        for (i64 x = 0; x < atlas.width; x++)
            flat.pixels[size_t(y * atlas.width + x)] = ((x / 4 + y / 4) & 1) ? 0xFFE4E4E4 : 0xFFFFFFFF;
    blit(&flat, atlas, {0, 0, atlas.width, atlas.height}, 0, 0, 1.0f);
    Sheet big = enlarge(flat, ZOOM);
    for (const IconPlacement &icon : icons) {
        const Rect &r = icon.source;
        // The frame runs one pixel outside the enlarged icon so that it covers none of that icon's
        // art: x 8 and width 16 give a frame from 31 to 96 around art from 32 to 95.
        outline(&big, {r.x * ZOOM - 1, r.y * ZOOM - 1, r.w * ZOOM + 2, r.h * ZOOM + 2}, 0xFFFF00FF);
    }
    return big;
}

// One literal is split before a d because a hex escape takes in every hex digit that follows it;
// joined, the d would become part of the escape.
const char *const SAMPLES[] = {
    "The quick brown fox jumps over the lazy dog 0123456789 (Brush) [B] {x}: 100%",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG? Yes! #12; a=b+c*d/e-f <g> | ~h ^i _j `k'l \"m\" @n $o &p \\q",
    "Open  Save  Export  Reload  New  Tolerance  Density  Contiguous  Replace alpha  x: 120, y: 48  1920x1080",
    "Unknown: caf\xc3\xa9  \xe2\x82\xac  stray \x80 byte  ijl1I| gjpqy",
    "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1 \xce\xa8\xcf\x89\xce\xbc\xce\xaf  "
    "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xa9\xd1\x83\xd0\xba\xd0\xb0 \xd1\x91\xd0\xb6  "
    "\xc5\x81\xc3\xb3" "d\xc5\xba \xc5\x92uvre \xc2\xbd \xc3\x97 \xc2\xbf\xc2\xa1 \xc2\xa9 \xc3\x9e\xc3\xb0",
};

Sheet text_preview(const Sheet &bold_sheet, const Sheet &micro_sheet, const Sheet &atlas,
                   const std::vector<IconPlacement> &icons) {
    // The same sheet is cut for two uses that differ only in spacing: labels get a gap of 1, while
    // field cells overlap by one column.
    PreviewFont bold = make_font(bold_sheet, 4, 1);
    PreviewFont input = make_font(bold_sheet, 4, -1);
    PreviewFont micro = make_font(micro_sheet, 3, 1);
    Sheet s = blank(720, 640, BASE);
    i64 y = 4;
    for (const char *sample : SAMPLES) {
        draw_text(&s, bold, 4, y, sample, 1.0f);
        y += 12;
    }
    draw_text(&s, bold, 4, y, "Faded (inactive): Brush Eraser Fill 0.35", 0.35f);
    y += 16;
    for (const char *sample : SAMPLES) {
        draw_text(&s, micro, 4, y, sample, 1.0f);
        y += 12;
    }
    y += 4;
    // Recent-file lines: the folder in the small font three pixels lower, then the name.
    const char *folders[] = {"/home/anna/Pictures/holiday/", "/tmp/", "/mnt/data/Scans 2024/",
                             "/home/\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0/\xce\xa6\xcf\x89\xcf\x84\xce\xbf/"};
    const char *names[] = {"beach_sunset.png", "x.bmp", "Invoice (copy) #3.jpg",
                           "\xce\x98\xce\xac\xce\xbb\xce\xb1\xcf\x83\xcf\x83\xce\xb1 \xd0\x96\xd1\x83\xd0\xba.png"};
    for (int i = 0; i < 4; i++) {
        i64 w = draw_text(&s, micro, 4, y + 3, folders[i], 1.0f);
        draw_text(&s, bold, 4 + w, y, names[i], 1.0f);
        y += 12;
    }
    y += 4;
    // An input field: white box, fixed character cells of the input font.
    const char *fields[] = {"255, 128, 0, 255", "#FF8000FF", "100"};
    i64 fx = 4;
    for (const char *text : fields) {
        // strlen counts bytes while draw_field_text counts characters; the two agree because these
        // samples are plain ASCII. The extra 2 is the border, one pixel on each side.
        i64 w = i64(strlen(text)) * (input.largest + input.spacing) + 2;
        fill(&s, {fx, y, w, 14}, 0xFFFFFFFF);
        outline(&s, {fx, y, w, 14}, 0xFFAAAAAA);
        draw_field_text(&s, input, fx + 1, y + 1, text);
        fx += w + 8;
    }
    y += 20;
    // Every icon at 1:1 on a button face, then the same row at the inactive fade.
    for (int pass = 0; pass < 2; pass++) {
        i64 x = 4;
        for (const IconPlacement &icon : icons) {
            const Rect &r = icon.source;
            // A button has 3 pixels of room on either side of its icon but is at least 22 wide: an
            // icon 16 wide gets 22, one 20 wide gets 26.
            i64 bw = r.w + 6 > 22 ? r.w + 6 : 22, bh = 30;
            fill(&s, {x, y, bw, bh}, pass ? 0xFFEEEEEE : 0xFFFFEE99);
            outline(&s, {x, y, bw, bh}, BOX_BORDER);
            blit(&s, atlas, r, x + (bw - r.w) / 2, y + (bh - r.h) / 2, pass ? 0.35f : 1.0f);
            x += bw + 1;
            // Tested after drawing, so this decides where the next button goes: past x 690 it
            // starts a new row.
            if (x > s.width - 30) {
                x = 4;
                y += bh + 1;
            }
        }
        y += 32;
    }
    // Cuts off the unused rows below the last button. Pixels are stored row by row and the width
    // stays the same, so shrinking the vector drops only whole rows. Content has to fit the
    // initial 640 rows, since blend discards whatever falls below them.
    s.height = i32(y);
    s.pixels.resize(size_t(s.width) * size_t(s.height));
    return s;
}

}  // namespace

// dir must exist already, as write_png creates no directories. All sheets are rendered before the
// first is written; a failed write ends the loop and leaves the files written before it in place.
i32 write_previews(const std::string &dir, const Sheet &bold, const Sheet &micro, const Sheet &atlas,
                   const std::vector<IconPlacement> &icons) {
    Sheet text = text_preview(bold, micro, atlas, icons);
    struct Output {
        const char *name;
        Sheet sheet;
    } outputs[] = {
        {"preview_bold_sheet.png", font_sheet_preview(bold)},
        {"preview_micro_sheet.png", font_sheet_preview(micro)},
        {"preview_icons.png", atlas_preview(atlas, icons)},
        {"preview_text_1x.png", text},
        {"preview_text_4x.png", enlarge(text, ZOOM)},
    };
    for (const Output &o : outputs)
        if (write_png(dir + "/" + o.name, o.sheet) != ASSET_OK) return ASSET_IO_FAILED;
    return ASSET_OK;
}
