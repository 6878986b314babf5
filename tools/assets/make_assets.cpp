// make_assets <source dir> <output dir> [--preview <dir>]
//
// Reads font_bold.txt, font_micro.txt and icons.txt from the source directory and
// writes singletall_bold.png, singlemicro.png and icons.png into the output directory
// (data/config/ holds the committed copies). With --preview it also writes enlarged
// sheets and sample text for checking the art by eye.
#include "assets.h"

#include <cstdio>
#include <cstring>

namespace {

struct FontJob {
    const char *source;
    const char *output;
};

const FontJob FONTS[] = {
    {"font_bold.txt", "singletall_bold.png"},
    {"font_micro.txt", "singlemicro.png"},
};

i32 load(const std::string &dir, const char *name, SourceText *src) {
    return read_source((dir + "/" + name).c_str(), src);
}

}  // namespace

int main(int argc, char **argv) {
    const char *preview_dir = nullptr;
    if (argc == 5 && strcmp(argv[3], "--preview") == 0) preview_dir = argv[4];
    if (argc != 3 && !preview_dir) {
        fprintf(stderr, "usage: %s <source dir> <output dir> [--preview <dir>]\n", argv[0]);
        return 2;
    }
    std::string source_dir = argv[1], output_dir = argv[2];

    Sheet fonts[2];
    for (int i = 0; i < 2; i++) {
        SourceText src;
        i32 result = load(source_dir, FONTS[i].source, &src);
        if (result == ASSET_OK) result = build_font(src, &fonts[i]);
        if (result == ASSET_OK) result = write_png(output_dir + "/" + FONTS[i].output, fonts[i]);
        if (result != ASSET_OK) return 1;
    }
    SourceText icon_src;
    Sheet atlas;
    std::vector<IconPlacement> icons;
    i32 result = load(source_dir, "icons.txt", &icon_src);
    if (result == ASSET_OK) result = build_atlas(icon_src, &atlas, &icons);
    if (result == ASSET_OK) result = write_png(output_dir + "/icons.png", atlas);
    if (result == ASSET_OK && preview_dir) result = write_previews(preview_dir, fonts[0], fonts[1], atlas, icons);
    return result == ASSET_OK ? 0 : 1;
}
