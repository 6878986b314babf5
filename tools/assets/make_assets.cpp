// make_assets <source dir> <output dir> [--preview <dir>]
// make_assets --desktop-icons <dir>
//
// Reads font_bold.txt, font_micro.txt and icons.txt from the source directory and
// writes singletall_bold.png, singlemicro.png, icons.png and window_icons.png into
// the output directory (data/config/ holds the committed copies). With --preview it
// also writes enlarged sheets and sample text for checking the art by eye.
// --desktop-icons writes the program icon as an icon theme's tree (hicolor/<n>x<n>/
// apps/pellimo.png and hicolor/scalable/apps/pellimo.svg) for installing.
#include "assets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

struct FontJob {
    const char *source;
    const char *output;
};

const FontJob FONTS[] = {
    {"font_bold.txt", "singletall_bold.png"},
    {"font_micro.txt", "singlemicro.png"},
};

bool make_directories(const std::string &path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) fprintf(stderr, "%s: cannot create (%s)\n", path.c_str(), error.message().c_str());
    return !error;
}

i32 load(const std::string &dir, const char *name, SourceText *src) {
    return read_source((dir + "/" + name).c_str(), src);
}

const i32 DESKTOP_ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};

int write_desktop_icons(const std::string &dir) {
    for (i32 size : DESKTOP_ICON_SIZES) {
        std::string folder = dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        if (!make_directories(folder)) return 1;
        if (write_png(folder + "/pellimo.png", draw_program_icon(size)) != ASSET_OK) return 1;
    }
    std::string folder = dir + "/hicolor/scalable/apps";
    if (!make_directories(folder)) return 1;
    FILE *file = fopen((folder + "/pellimo.svg").c_str(), "wb");
    std::string svg = program_icon_svg();
    bool ok = file && fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    if (file && fclose(file) != 0) ok = false;
    if (!ok) fprintf(stderr, "%s/pellimo.svg: cannot write\n", folder.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && strcmp(argv[1], "--desktop-icons") == 0) return write_desktop_icons(argv[2]);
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
    if (result == ASSET_OK) result = write_png(output_dir + "/window_icons.png", window_icon_strip());
    if (result == ASSET_OK && preview_dir) result = write_previews(preview_dir, fonts[0], fonts[1], atlas, icons);
    return result == ASSET_OK ? 0 : 1;
}
