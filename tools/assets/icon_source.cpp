// The icon atlas source: one shared palette and, per icon, its name, the rectangle the
// program's icon table reads it from, and art of exactly that size. The art must match
// its rectangle exactly, because the program blits the rectangle and nothing else: a
// row too many would be cut off on screen, one too few would show a neighbour.
#include "assets.h"

namespace {

// Builds the icon atlas from its source in one pass and returns where each icon lies. For an icon
// line, build_atlas has parse_icon_line check the rectangle against the atlas and the icons placed
// so far, collects the art below, has check_art_size compare the two, and only then paints and
// records the icon. The atlas line must therefore precede the icons, and a colour the art that
// uses it. Rectangles exclude their right and bottom edges, so icons may touch: one at x 0 with
// width 16 does not overlap one at x 16.
bool overlaps(const Rect &a, const Rect &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Fills icon but leaves adding it to placed to build_atlas, which does so after the art has passed
// as well. icon is written before the rectangle is checked, so its content means nothing after a
// failure.
i32 parse_icon_line(const SourceText &src, i64 line, const Sheet &atlas,
                    const std::vector<IconPlacement> &placed, IconPlacement *icon) {
    // icon <NAME> <source x> <source y> <width> <height>
    std::vector<std::string> words = split_words(src.lines[line]);
    i64 v[4];
    bool ok = words.size() == 6;
    // The loop ends at the first bad word, leaving the rest of v unset; the test below looks at ok
    // before it reads v.
    for (int i = 0; ok && i < 4; i++) ok = parse_int(words[size_t(i) + 2], &v[i]);
    if (!ok || v[2] <= 0 || v[3] <= 0) {
        report(src, line, "expected: icon <NAME> <source x> <source y> <width> <height>");
        return ASSET_BAD_SOURCE;
    }
    icon->name = words[1];
    icon->source = Rect{v[0], v[1], v[2], v[3]};
    const Rect &r = icon->source;
    // Ending exactly on the edge is allowed: x 48 with width 16 fits an atlas 64 wide. This check
    // is what keeps the later painting inside the pixel array.
    if (r.x < 0 || r.y < 0 || r.x + r.w > atlas.width || r.y + r.h > atlas.height) {
        report(src, line, "%s: rectangle %lld,%lld %lldx%lld leaves the %dx%d atlas", icon->name.c_str(),
               (long long)r.x, (long long)r.y, (long long)r.w, (long long)r.h, atlas.width, atlas.height);
        return ASSET_BAD_SOURCE;
    }
    for (const IconPlacement &other : placed) {
        if (other.name == icon->name) {
            report(src, line, "icon %s is given twice", icon->name.c_str());
            return ASSET_BAD_SOURCE;
        }
        if (overlaps(other.source, r)) {
            report(src, line, "%s overlaps %s", icon->name.c_str(), other.name.c_str());
            return ASSET_BAD_SOURCE;
        }
    }
    return ASSET_OK;
}

// Widths are checked before the height so that a faulty row is reported on its own line; a wrong
// row count belongs to no single row and is reported on the icon line, first_line - 1. Missing art
// passes the loop and fails on the height, which is at least 1.
i32 check_art_size(const SourceText &src, i64 first_line, const IconPlacement &icon,
                   const std::vector<std::string> &rows) {
    const Rect &r = icon.source;
    for (i64 i = 0; i < i64(rows.size()); i++) {
        if (i64(rows[i].size()) != r.w) {
            report(src, first_line + i, "%s: art row %lld is %zu wide, its rectangle is %lld wide", icon.name.c_str(),
                   (long long)i + 1, rows[i].size(), (long long)r.w);
            return ASSET_BAD_SOURCE;
        }
    }
    if (i64(rows.size()) != r.h) {
        report(src, first_line - 1, "%s: art has %zu rows, its rectangle is %lld high (a block ends at an empty line)",
               icon.name.c_str(), rows.size(), (long long)r.h);
        return ASSET_BAD_SOURCE;
    }
    return ASSET_OK;
}

}  // namespace

// placed is cleared here, but out must arrive with width 0, since its width also records whether
// the atlas line has been read. On failure both may hold the icons finished so far.
i32 build_atlas(const SourceText &src, Sheet *out, std::vector<IconPlacement> *placed) {
    Palette palette;
    placed->clear();
    i64 line = 0;
    while (line < i64(src.lines.size())) {
        if (is_skipped_line(src.lines[line])) {
            line++;
            continue;
        }
        std::vector<std::string> words = split_words(src.lines[line]);
        const std::string &key = words[0];
        if (key == "atlas") {
            i64 w = 0, h = 0;
            if (words.size() != 3 || !parse_int(words[1], &w) || !parse_int(words[2], &h) || w <= 0 || h <= 0 ||
                w > 4096 || h > 4096 || out->width) {
                report(src, line, "expected once, before the icons: atlas <width> <height>");
                return ASSET_BAD_SOURCE;
            }
            out->width = i32(w);
            out->height = i32(h);
            // The product is computed in i64 and is at most 4096 * 4096 = 16777216 pixels. Zero
            // leaves the space between icons transparent.
            out->pixels.assign(size_t(w * h), 0);
        } else if (key == "colour") {
            if (parse_colour_line(src, line, &palette) != ASSET_OK) return ASSET_BAD_SOURCE;
        } else if (key == "icon") {
            if (out->width == 0) {
                report(src, line, "the atlas line must come before the first icon");
                return ASSET_BAD_SOURCE;
            }
            IconPlacement icon;
            if (parse_icon_line(src, line, *out, *placed, &icon) != ASSET_OK) return ASSET_BAD_SOURCE;
            std::vector<std::string> rows;
            i64 next = collect_art(src, line + 1, &rows);
            if (check_art_size(src, line + 1, icon, rows) != ASSET_OK) return ASSET_BAD_SOURCE;
            if (paint_art(src, line + 1, rows, palette, out, icon.source.x, icon.source.y) != ASSET_OK)
                return ASSET_BAD_SOURCE;
            // Recorded only once painted, and before the next icon line is parsed, whose name and
            // overlap checks depend on it.
            placed->push_back(icon);
            // next already points past the art, so the line++ below must be skipped.
            line = next;
            continue;
        } else {
            report(src, line, "unknown line '%s' (art belongs right below its icon line)", key.c_str());
            return ASSET_BAD_SOURCE;
        }
        line++;
    }
    if (placed->empty()) {
        report(src, 0, "no icons");
        return ASSET_BAD_SOURCE;
    }
    return ASSET_OK;
}
