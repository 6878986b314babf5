// FreeType and fontconfig bound at run time: the headers give the types only,
// every function comes from the system's libraries through the library loader.
#include "platform/fonts.h"

#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "platform/platform.h"

#if PELLIMO_OUTLINE_FONTS
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace {

// The entry points looked up by bind_libraries. Symbols are cast to these types unchecked, so each
// signature must match the library's own. The pointers may be called only once binding has
// succeeded.
struct Bound {
    FT_Error (*Init_FreeType)(FT_Library *);
    FT_Error (*New_Face)(FT_Library, const char *, FT_Long, FT_Face *);
    FT_Error (*Done_Face)(FT_Face);
    FT_Error (*Set_Pixel_Sizes)(FT_Face, FT_UInt, FT_UInt);
    FT_UInt (*Get_Char_Index)(FT_Face, FT_ULong);
    FT_Error (*Get_Kerning)(FT_Face, FT_UInt, FT_UInt, FT_UInt, FT_Vector *);
    FT_Error (*Load_Glyph)(FT_Face, FT_UInt, FT_Int32);
    FT_Error (*Render_Glyph)(FT_GlyphSlot, FT_Render_Mode);
    void (*Set_Transform)(FT_Face, FT_Matrix *, FT_Vector *);
    void (*GlyphSlot_Embolden)(FT_GlyphSlot);

    FcConfig *(*InitLoadConfigAndFonts)(void);
    void (*ConfigDestroy)(FcConfig *);
    void (*Fini)(void);
    FcPattern *(*PatternCreate)(void);
    void (*PatternDestroy)(FcPattern *);
    FcBool (*PatternAddBool)(FcPattern *, const char *, FcBool);
    FcBool (*PatternAddCharSet)(FcPattern *, const char *, const FcCharSet *);
    FcResult (*PatternGetString)(const FcPattern *, const char *, int, FcChar8 **);
    FcResult (*PatternGetInteger)(const FcPattern *, const char *, int, int *);
    FcObjectSet *(*ObjectSetCreate)(void);
    FcBool (*ObjectSetAdd)(FcObjectSet *, const char *);
    void (*ObjectSetDestroy)(FcObjectSet *);
    FcFontSet *(*FontList)(FcConfig *, FcPattern *, FcObjectSet *);
    void (*FontSetDestroy)(FcFontSet *);
    FcCharSet *(*CharSetCreate)(void);
    FcBool (*CharSetAddChar)(FcCharSet *, FcChar32);
    void (*CharSetDestroy)(FcCharSet *);
};

// One installed face that FreeType could open. The file string is a copy owned here; weight, slant
// and width use fontconfig's scales.
struct Entry {
    char *file;
    i32 index;
    i32 family;  // index into the sorted families
    i32 weight, slant, width;
};

// Names are unique and in strcmp order, which find_family needs for its binary search. The public
// family index is a position in this array.
struct Families {
    i64 count;
    char **names;
};

// Binding is tried once: MISSING is remembered like BOUND, so a system without the libraries is
// not searched again at every call.
enum BindState : u8 { UNBOUND, BOUND, MISSING };

BindState bind_state = UNBOUND;
Bound fn = {};
FT_Library library = nullptr;
FcConfig *config = nullptr;
Entry *entries = nullptr;
i64 entry_count = 0;
Families families = {};

// Stores the symbol in the slot with the slot's own type; false stops the && chain at the first
// name that is absent.
template <typename T>
bool bind_one(void *handle, T *slot, const char *name) {
    *slot = (T)platform_library_symbol(handle, name);
    return *slot != nullptr;
}

// Succeeds only when both libraries load, every symbol is found, FreeType starts and fontconfig
// delivers a configuration. After a failure some pointers in fn may be set, so bind_state is what
// tells whether they can be used.
bool bind_libraries(void) {
    LoadedLibrary ft = platform_load_library(SPAN_LITERAL("libfreetype.so.6"));
    LoadedLibrary fc = platform_load_library(SPAN_LITERAL("libfontconfig.so.1"));
    if (!ft.loaded || !fc.loaded) return false;
    void *f = ft.handle, *c = fc.handle;
    bool ok = bind_one(f, &fn.Init_FreeType, "FT_Init_FreeType") && bind_one(f, &fn.New_Face, "FT_New_Face") &&
              bind_one(f, &fn.Done_Face, "FT_Done_Face") &&
              bind_one(f, &fn.Set_Pixel_Sizes, "FT_Set_Pixel_Sizes") &&
              bind_one(f, &fn.Get_Char_Index, "FT_Get_Char_Index") &&
              bind_one(f, &fn.Get_Kerning, "FT_Get_Kerning") && bind_one(f, &fn.Load_Glyph, "FT_Load_Glyph") &&
              bind_one(f, &fn.Render_Glyph, "FT_Render_Glyph") &&
              bind_one(f, &fn.Set_Transform, "FT_Set_Transform") &&
              bind_one(f, &fn.GlyphSlot_Embolden, "FT_GlyphSlot_Embolden");
    ok = ok && bind_one(c, &fn.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
         bind_one(c, &fn.ConfigDestroy, "FcConfigDestroy") && bind_one(c, &fn.Fini, "FcFini") &&
         bind_one(c, &fn.PatternCreate, "FcPatternCreate") && bind_one(c, &fn.PatternDestroy, "FcPatternDestroy") &&
         bind_one(c, &fn.PatternAddBool, "FcPatternAddBool") &&
         bind_one(c, &fn.PatternAddCharSet, "FcPatternAddCharSet") &&
         bind_one(c, &fn.PatternGetString, "FcPatternGetString") &&
         bind_one(c, &fn.PatternGetInteger, "FcPatternGetInteger") &&
         bind_one(c, &fn.ObjectSetCreate, "FcObjectSetCreate") && bind_one(c, &fn.ObjectSetAdd, "FcObjectSetAdd") &&
         bind_one(c, &fn.ObjectSetDestroy, "FcObjectSetDestroy") && bind_one(c, &fn.FontList, "FcFontList") &&
         bind_one(c, &fn.FontSetDestroy, "FcFontSetDestroy") && bind_one(c, &fn.CharSetCreate, "FcCharSetCreate") &&
         bind_one(c, &fn.CharSetAddChar, "FcCharSetAddChar") && bind_one(c, &fn.CharSetDestroy, "FcCharSetDestroy");
    if (!ok) return false;
    if (fn.Init_FreeType(&library) != 0) return false;
    config = fn.InitLoadConfigAndFonts();
    // fontconfig keeps blocks of its start-up that only its own shutdown
    // frees; without it every run would end with a leak report.
    if (config) atexit([] {
        // atexit takes a plain function, so the lambda captures nothing and reaches fn and config
        // at file level. The configuration is given up before the library shuts down.
        fn.ConfigDestroy(config);
        fn.Fini();
    });
    return config != nullptr;
}

char *copy_string(const char *text) {
    u64 n = strlen(text);
    char *copy = (char *)mem_alloc(n + 1);
    if (copy) memcpy(copy, text, n + 1);
    return copy;
}

// The fallback also covers a property that is present but not stored as an integer.
int integer_of(FcPattern *p, const char *object, int fallback) {
    int value = fallback;
    return fn.PatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Outline fonts only: bitmap fonts do not scale to the tool's sizes.
FcFontSet *list_fonts(const FcCharSet *holding) {
    // The caller owns the returned set and must destroy it; null means the query could not be
    // made. A null holding lists all outline fonts, otherwise only those that contain its
    // characters.
    FcPattern *pattern = fn.PatternCreate();
    FcObjectSet *objects = fn.ObjectSetCreate();
    FcFontSet *set = nullptr;
    if (pattern && objects) {
        fn.PatternAddBool(pattern, FC_OUTLINE, FcTrue);
        if (holding) fn.PatternAddCharSet(pattern, FC_CHARSET, holding);
        // The listed patterns carry only these properties, so whatever a caller reads from them
        // must be named here.
        const char *wanted[] = {FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH};
        for (const char *name : wanted) fn.ObjectSetAdd(objects, name);
        set = fn.FontList(config, pattern, objects);
    }
    if (objects) fn.ObjectSetDestroy(objects);
    if (pattern) fn.PatternDestroy(pattern);
    return set;
}

// A trial opening, so that a family gets listed only when at least one of its faces can be loaded.
bool face_opens(const char *file, i32 index) {
    FT_Face face = nullptr;
    if (fn.New_Face(library, file, index, &face) != 0) return false;
    fn.Done_Face(face);
    return true;
}

// Exact, case-sensitive match by binary search; -1 when the family is not installed.
i64 find_family(const char *name) {
    i64 low = 0, high = families.count;
    while (low < high) {
        i64 mid = (low + high) / 2;
        int order = strcmp(families.names[mid], name);
        if (order == 0) return mid;
        if (order < 0) low = mid + 1;
        else high = mid;
    }
    return -1;
}

// Adds the name in sorted position unless it is there; false when memory ran out.
bool add_family(const char *name, i64 capacity) {
    i64 at = 0;
    while (at < families.count && strcmp(families.names[at], name) < 0) at++;
    if (at < families.count && strcmp(families.names[at], name) == 0) return true;
    // The names array has capacity slots, so this check guarantees the room that the shift below
    // needs.
    if (families.count >= capacity) return false;
    char *copy = copy_string(name);
    if (!copy) return false;
    // Opens a gap at the sorted place: adding B to A, C finds position 1 and moves C to 2.
    memmove(families.names + at + 1, families.names + at, sizeof(char *) * u64(families.count - at));
    families.names[at] = copy;
    families.count++;
    return true;
}

// Works in two passes, because inserting a name shifts the index of every later one: a family at 0
// moves to 1 when an earlier name arrives. The first pass therefore keeps each entry's family
// name, and the second turns names into indexes once the list is final.
void read_installed_fonts(void) {
    FcFontSet *set = list_fonts(nullptr);
    if (!set) return;
    const i64 n = set->nfont;
    // Asks for at least one element, so that null means a failed allocation and not an empty font
    // list.
    entries = (Entry *)mem_alloc_zeroed(sizeof(Entry) * u64(n > 0 ? n : 1));
    families.names = (char **)mem_alloc_zeroed(sizeof(char *) * u64(n > 0 ? n : 1));
    char **family_of = (char **)mem_alloc_zeroed(sizeof(char *) * u64(n > 0 ? n : 1));
    // If any of the three is missing, both counts stay 0 and the program sees no families.
    if (entries && families.names && family_of) {
        for (i64 k = 0; k < n; k++) {
            FcPattern *p = set->fonts[k];
            FcChar8 *family = nullptr, *file = nullptr;
            // The strings belong to the font set, so whatever is kept is copied before the set is
            // destroyed below.
            if (fn.PatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch) continue;
            if (fn.PatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
            const i32 index = integer_of(p, FC_INDEX, 0);
            if (!face_opens((const char *)file, index)) continue;
            Entry e = {copy_string((const char *)file), index, -1, integer_of(p, FC_WEIGHT, FC_WEIGHT_REGULAR),
                       integer_of(p, FC_SLANT, FC_SLANT_ROMAN), integer_of(p, FC_WIDTH, FC_WIDTH_NORMAL)};
            if (!e.file || !add_family((const char *)family, n)) {
                mem_free(e.file);
                continue;
            }
            family_of[entry_count] = copy_string((const char *)family);
            entries[entry_count++] = e;
        }
        for (i64 k = 0; k < entry_count; k++) {
            // An entry whose name copy failed gets -1, which outline_face_open never looks for.
            entries[k].family = family_of[k] ? i32(find_family(family_of[k])) : -1;
            mem_free(family_of[k]);
        }
    }
    mem_free(family_of);
    fn.FontSetDestroy(set);
}

// ---------------------------------------------------------------- faces

enum : u64 { GLYPH_CACHE_BYTES = 32u << 20 };
enum : i64 { GLYPH_SLOTS = 4096 };

struct CachedGlyph {
    // The offset by one lets glyph 0, the font's missing-character glyph, be cached in a zeroed
    // table.
    u32 index_plus_one;  // 0 = empty slot
    OutlineGlyph glyph;
};

}  // namespace

// One face at one size and style. Pixel size and slant are set on the FreeType face itself, and
// the cache holds finished bitmaps, so another size or style needs another OutlineFace.
struct OutlineFace {
    FT_Face face;
    bool embolden;
    CachedGlyph *slots;  // GLYPH_SLOTS, open addressing
    i64 used_slots;
    u64 cached_bytes;
    // Set for faces handed out by outline_face_for_character; outline_face_close then leaves them
    // open.
    bool shared;
};

namespace {

// Frees the coverage of every cached glyph. OutlineGlyph copies given out earlier point to the
// same memory, so they must not be used after this.
void drop_cache(OutlineFace *f) {
    for (i64 k = 0; k < GLYPH_SLOTS; k++)
        if (f->slots[k].index_plus_one) mem_free((void *)f->slots[k].glyph.coverage);
    memset(f->slots, 0, sizeof(CachedGlyph) * GLYPH_SLOTS);
    f->used_slots = 0;
    f->cached_bytes = 0;
}

i32 clamp_size(i32 size) { return size < 1 ? 1 : size > 1024 ? 1024 : size; }

// Returns a face that the caller owns, or null with everything released again.
OutlineFace *open_file(const char *file, i32 index, i32 pixel_size, bool embolden, bool slant) {
    FT_Face face = nullptr;
    if (fn.New_Face(library, file, index, &face) != 0) return nullptr;
    OutlineFace *f = (OutlineFace *)mem_alloc_zeroed(sizeof(OutlineFace));
    CachedGlyph *slots = (CachedGlyph *)mem_alloc_zeroed(sizeof(CachedGlyph) * GLYPH_SLOTS);
    // A width of 0 makes FreeType use the height for both. Sizes outside 1 to 1024 are clamped,
    // not refused.
    if (!f || !slots || fn.Set_Pixel_Sizes(face, 0, FT_UInt(clamp_size(pixel_size))) != 0) {
        mem_free(f);
        mem_free(slots);
        fn.Done_Face(face);
        return nullptr;
    }
    if (slant) {
        // About 12 degrees, the lean of most italic faces.
        FT_Matrix shear = {0x10000, 0x3600, 0, 0x10000};
        // 0x3600 is about 0.21 in 16.16 fixed point, so a point 100 units above the baseline moves
        // 21 to the right. The transform stays on the face and applies to each glyph loaded later.
        fn.Set_Transform(face, &shear, nullptr);
    }
    f->face = face;
    f->embolden = embolden;
    f->slots = slots;
    return f;
}

// Smaller is nearer. The slant penalty outweighs weight and width on fontconfig's usual scales:
// for bold upright, a regular upright face scores |80 - 200| = 120 and beats a bold italic one at
// 1000.
i32 distance(const Entry &e, bool bold, bool italic) {
    const i32 wanted_weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const i32 w = e.weight - wanted_weight, d = e.width - FC_WIDTH_NORMAL;
    const bool slanted = e.slant != FC_SLANT_ROMAN;
    return (w < 0 ? -w : w) + 2 * (d < 0 ? -d : d) + (slanted != italic ? 1000 : 0);
}

}  // namespace

// The first call loads the libraries and reads the font list; later ones only report the result.
// True does not promise a family, since the list may be empty.
bool outline_fonts_available(void) {
    if (bind_state == UNBOUND) {
        bind_state = bind_libraries() ? BOUND : MISSING;
        if (bind_state == BOUND) read_installed_fonts();
    }
    return bind_state == BOUND;
}

i64 outline_family_count(void) { return outline_fonts_available() ? families.count : 0; }

// The span points into the family table, which stays in place, so the caller must not free it.
Span outline_family_name(i64 index) {
    if (index < 0 || index >= outline_family_count()) return Span{0, ""};
    return span_from_cstr(families.names[index]);
}

i64 outline_family_default(void) {
    if (outline_family_count() == 0) return -1;
    const char *preferred[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans", "Arial"};
    for (const char *name : preferred) {
        i64 k = find_family(name);
        if (k >= 0) return k;
    }
    // None of the preferred families is installed, so the first in sorted order serves.
    return 0;
}

OutlineFace *outline_face_open(Span family, i32 pixel_size, bool bold, bool italic) {
    // The limit of 1000 keeps the name and its terminator inside the 1024-byte array below.
    if (!outline_fonts_available() || !family.pointer || family.length <= 0 || family.length > 1000) return nullptr;
    char name[1024];
    memcpy(name, family.pointer, u64(family.length));
    name[family.length] = 0;
    const i64 wanted = find_family(name);
    if (wanted < 0) return nullptr;
    // Nearest first; a face FreeType refuses now gives way to the next one.
    bool tried[64] = {};
    for (i32 attempt = 0; attempt < 64; attempt++) {
        i64 best = -1;
        for (i64 k = 0; k < entry_count; k++) {
            if (entries[k].family != wanted || (k < 64 && tried[k])) continue;
            // The strict comparison keeps the earlier entry on a tie.
            if (best < 0 || distance(entries[k], bold, italic) < distance(entries[best], bold, italic)) best = k;
        }
        if (best < 0) return nullptr;
        if (best < 64) tried[best] = true;
        const Entry &e = entries[best];
        // Bold and slant are synthesised only when the chosen face lacks them; a demibold or
        // heavier face is not thickened again.
        const bool embolden = bold && e.weight < FC_WEIGHT_DEMIBOLD;
        const bool slant = italic && e.slant == FC_SLANT_ROMAN;
        OutlineFace *f = open_file(e.file, e.index, pixel_size, embolden, slant);
        // Only the first 64 entries can be marked as tried. A refused entry beyond them would be
        // chosen again on the next round, so the search ends there with null.
        if (f || best >= 64) return f;
    }
    return nullptr;
}

// Looks in the list of missing characters, then among the shared faces, and only then asks
// fontconfig, which is the slow step. The result is shared: callers may pass it to
// outline_face_close, which ignores it.
OutlineFace *outline_face_for_character(u32 code_point, i32 pixel_size) {
    // A handful of sizes and one face per character block cover the interface.
    struct Shared {
        u32 block;
        i32 size;
        OutlineFace *face;
    };
    static Shared shared[32];
    static i64 shared_count = 0;
    // Characters no font holds are asked for again at every measure and
    // paint: the last ones are remembered, so the search runs once.
    static u32 missing[64];
    static i64 missing_count = 0;
    if (!outline_fonts_available()) return nullptr;
    for (i64 k = 0; k < missing_count && k < 64; k++)
        if (missing[k] == code_point) return nullptr;
    // A block is 128 code points: U+0416 falls in block 8, U+0400 to U+047F. A font may cover only
    // part of a block, so the loop below still asks the face for the character itself.
    const u32 block = code_point >> 7;
    for (i64 k = 0; k < shared_count; k++)
        if (shared[k].block == block && shared[k].size == pixel_size && shared[k].face &&
            outline_glyph_index(shared[k].face, code_point))
            return shared[k].face;
    FcCharSet *holding = fn.CharSetCreate();
    if (!holding) return nullptr;
    fn.CharSetAddChar(holding, code_point);
    FcFontSet *set = list_fonts(holding);
    fn.CharSetDestroy(holding);
    OutlineFace *found = nullptr;
    for (i64 k = 0; set && k < set->nfont && !found; k++) {
        FcChar8 *file = nullptr;
        if (fn.PatternGetString(set->fonts[k], FC_FILE, 0, &file) != FcResultMatch) continue;
        found = open_file((const char *)file, integer_of(set->fonts[k], FC_INDEX, 0), pixel_size, false, false);
        // The face must confirm the character through its own character map; if it does not, the
        // next font in the set is tried.
        if (found && !outline_glyph_index(found, code_point)) {
            outline_face_close(found);
            found = nullptr;
        }
    }
    if (set) fn.FontSetDestroy(set);
    if (!found) {
        // Works as a ring: once 64 are stored, the next one overwrites slot 0, the oldest.
        missing[missing_count++ % 64] = code_point;
        return nullptr;
    }
    // Set only after the checks above, because outline_face_close would ignore a rejected face
    // that was already marked.
    found->shared = true;
    if (shared_count < 32) {
        shared[shared_count++] = Shared{block, pixel_size, found};
    } else {
        // The oldest gives way; its face stays open, since a caller may still hold it.
        memmove(shared, shared + 1, sizeof(Shared) * 31);
        shared[31] = Shared{block, pixel_size, found};
    }
    return found;
}

void outline_face_close(OutlineFace *face) {
    if (!face || face->shared) return;
    // Must run before the slots are freed, since the table holds the only list of coverage blocks.
    drop_cache(face);
    mem_free(face->slots);
    fn.Done_Face(face->face);
    mem_free(face);
}

OutlineMetrics outline_face_metrics(const OutlineFace *face) {
    // A missing face still gets a height of 1, so line arithmetic never works with zero.
    if (!face || !face->face->size) return OutlineMetrics{0, 0, 1};
    const FT_Size_Metrics &m = face->face->size->metrics;
    // FreeType measures in 64ths of a pixel, with the descender negative below the baseline. Both
    // are rounded up so that no glyph row is cut: 973 becomes 16 and -230 becomes 4.
    const i32 ascender = i32((m.ascender + 63) >> 6), descender = i32((-m.descender + 63) >> 6);
    i32 height = i32((m.height + 32) >> 6);
    // Height is rounded to the nearest pixel and may fall short of the two rounded parts: 1190
    // gives 19, which is raised to 16 + 4 = 20.
    if (height < ascender + descender) height = ascender + descender;
    return OutlineMetrics{ascender, descender, height < 1 ? 1 : height};
}

// 0 means that the face has no glyph for the character, or that there is no face.
u32 outline_glyph_index(OutlineFace *face, u32 code_point) {
    return face ? fn.Get_Char_Index(face->face, code_point) : 0;
}

// The result is in 64ths of a pixel, so -64 pulls the right glyph one pixel closer. Pairs with a
// missing glyph are not kerned.
i32 outline_kerning(OutlineFace *face, u32 left_glyph, u32 right_glyph) {
    if (!face || !FT_HAS_KERNING(face->face) || !left_glyph || !right_glyph) return 0;
    FT_Vector v = {0, 0};
    if (fn.Get_Kerning(face->face, left_glyph, right_glyph, FT_KERNING_DEFAULT, &v) != 0) return 0;
    return i32(v.x);
}

// Serves the glyph from the face's cache, or renders and stores it. The coverage in out belongs to
// the cache: the caller must not free it, and it lasts until the cache is dropped or the face
// closed.
bool outline_glyph(OutlineFace *face, u32 glyph_index, OutlineGlyph *out) {
    *out = OutlineGlyph{};
    if (!face) return false;
    // The multiplication spreads neighbouring glyph numbers over the table: glyph 1 starts at slot
    // 2481, glyph 2 at 866.
    u64 slot = (u64(glyph_index) * 2654435761u) % GLYPH_SLOTS;
    for (i64 probe = 0; probe < GLYPH_SLOTS; probe++, slot = (slot + 1) % GLYPH_SLOTS) {
        const CachedGlyph &c = face->slots[slot];
        // An empty slot proves the glyph is absent, because entries are never removed singly, only
        // all together.
        if (c.index_plus_one == 0) break;
        if (c.index_plus_one == glyph_index + 1) {
            *out = c.glyph;
            return true;
        }
    }
    FT_Face f = face->face;
    if (fn.Load_Glyph(f, glyph_index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
    // Thickening changes the outline, so it has to come between loading and rendering.
    if (face->embolden) fn.GlyphSlot_Embolden(f->glyph);
    if (fn.Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap &b = f->glyph->bitmap;
    // The offsets and sizes are whole pixels, while the advance stays in 64ths of a pixel.
    OutlineGlyph g = {f->glyph->bitmap_left, f->glyph->bitmap_top, i32(b.width), i32(b.rows),
                      i32(f->glyph->advance.x), nullptr};
    const u64 bytes = u64(b.width) * b.rows;
    if (bytes && b.pixel_mode == FT_PIXEL_MODE_GRAY && b.buffer) {
        u8 *coverage = (u8 *)mem_alloc(bytes);
        if (!coverage) return false;
        for (u32 y = 0; y < b.rows; y++) {
            // With a negative pitch the bottom row is stored first: of three rows, y = 0 reads
            // stored row 2. The copy is always top row first and without padding between rows.
            const u8 *row = b.pitch >= 0 ? b.buffer + i64(y) * b.pitch : b.buffer + i64(b.rows - 1 - y) * -b.pitch;
            memcpy(coverage + u64(y) * b.width, row, b.width);
        }
        g.coverage = coverage;
    } else {
        // A blank glyph such as a space keeps its advance but gets no area, so nobody walks the
        // null coverage. It is cached all the same.
        g.width = g.height = 0;
    }
    // A full cache starts over: a long text in a large size must not hold every glyph.
    if (face->used_slots >= GLYPH_SLOTS / 2 || face->cached_bytes + bytes > GLYPH_CACHE_BYTES) drop_cache(face);
    // Starts from the hash again, since the drop above may have emptied the table. At most half
    // the slots are in use, so the search finds a free one.
    slot = (u64(glyph_index) * 2654435761u) % GLYPH_SLOTS;
    while (face->slots[slot].index_plus_one) slot = (slot + 1) % GLYPH_SLOTS;
    face->slots[slot] = CachedGlyph{glyph_index + 1, g};
    face->used_slots++;
    face->cached_bytes += bytes;
    *out = g;
    return true;
}

#else  // no FreeType headers where this was built: the tool says so

bool outline_fonts_available(void) { return false; }
i64 outline_family_count(void) { return 0; }
Span outline_family_name(i64) { return Span{0, ""}; }
i64 outline_family_default(void) { return -1; }
OutlineFace *outline_face_open(Span, i32, bool, bool) { return nullptr; }
OutlineFace *outline_face_for_character(u32, i32) { return nullptr; }
void outline_face_close(OutlineFace *) {}
OutlineMetrics outline_face_metrics(const OutlineFace *) { return OutlineMetrics{0, 0, 1}; }
u32 outline_glyph_index(OutlineFace *, u32) { return 0; }
i32 outline_kerning(OutlineFace *, u32, u32) { return 0; }
bool outline_glyph(OutlineFace *face, u32, OutlineGlyph *out) {
    (void)face;
    *out = OutlineGlyph{};
    return false;
}

#endif
