// The chooser's listing is made again whenever its folder changes; folders of
// some thousands of entries are sorted once and then only drawn.
#include "app/file_chooser_entries.h"

#include <algorithm>
#include <cstring>

#include "app/file_commands_names.h"
#include "app/recent_files.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

// Folders are read by platform_walk_directory, which hands each name to a callback together with a
// struct that gathers the result; a callback returns false to end the walk. Listing, testing for a
// folder and completing a name are each such a walk. A listing keeps its names end to end in one
// buffer and its entries as offsets, because the buffer may move as it grows. Typed text goes
// through chooser_absolute_path first, which keeps a final '/', since that mark tells a folder
// from a name still being typed.
u8 lower(u8 c) { return c >= 'A' && c <= 'Z' ? u8(c + 32) : c; }

// By bytes without case, then by bytes, so "a.png" and "A.png" keep one order.
bool name_before(Span a, Span b) {
    i64 n = a.length < b.length ? a.length : b.length;
    // Case is ignored at first, so "b.png" comes after "A.png" and also after "a.png". When one
    // name begins with the whole of the other, the shorter comes first.
    for (i64 i = 0; i < n; i++) {
        u8 x = lower((u8)a.pointer[i]), y = lower((u8)b.pointer[i]);
        if (x != y) return x < y;
    }
    if (a.length != b.length) return a.length < b.length;
    // Reached only when the names differ in nothing but case; "A.png" then comes before "a.png".
    // Equal names give false, as std::sort requires.
    return memcmp(a.pointer, b.pointer, (size_t)n) < 0;
}

bool offered(const char *extensions, Span name) {
    if (!extensions) return true;
    Span extension = path_extension(name);
    // Under a filter, a name without an extension is not offered.
    if (extension.length == 0) return false;
    for (const char *e = extensions; *e; e += strlen(e) + 1)
        if (same_format(span_from_cstr(e), extension)) return true;
    return false;
}

struct ListWalk {
    ChooserListing *listing;
    const char *extensions;
    // Tells a walk that ran out of memory from one that reached its end.
    bool failed;
};

bool add_entry(void *user, Span, Span name, i64, const DirDateTime *, bool is_directory) {
    ListWalk *walk = (ListWalk *)user;
    // Leaves out hidden names, and "." and ".." with them; the way up is added once, after the
    // walk. Returning true only moves on to the next name.
    if (name.length == 0 || name.pointer[0] == '.') return true;
    // Folders pass whatever their extension, so that the user can go into them.
    if (!is_directory && !offered(walk->extensions, name)) return true;
    // The length before the append is the place where the name will start.
    ChooserEntry entry = {walk->listing->names.length, name.length, is_directory};
    strbuf_append_span(&walk->listing->names, name);
    strbuf_append_byte(&walk->listing->names, "");
    if (!walk->listing->names.data || dynarray_push(&walk->listing->entries, sizeof entry, &entry) < 0) {
        walk->failed = true;
        return false;
    }
    return true;
}


}  // namespace

void chooser_listing_free(ChooserListing *listing) {
    strbuf_free(&listing->folder);
    strbuf_free(&listing->names);
    dynarray_free(&listing->entries);
}

bool chooser_list_folder(ChooserListing *listing, Span folder, const char *extensions) {
    if (!listing->entries.data && !dynarray_create(&listing->entries, sizeof(ChooserEntry), 64)) return false;
    // The array is kept from folder to folder and only emptied.
    listing->entries.length = 0;
    // The folder may be a span of the listing's own buffer.
    Span parts[] = {folder, Span{0, nullptr}};
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer) return false;
    strbuf_set_span(&listing->folder, own);
    // The stored folder ends in '/', so a name can be joined straight to it and two folders
    // compared byte by byte.
    if (own.length == 0 || own.pointer[own.length - 1] != '/') strbuf_append_byte(&listing->folder, "/");
    strbuf_set_span(&listing->names, Span{0, ""});
    if (!listing->folder.data || !listing->names.data) return false;
    ListWalk walk = {listing, extensions, false};
    platform_walk_directory(strbuf_span(&listing->folder), add_entry, &walk);
    // The way up comes first: ".." sorts before every name that is listed.
    if (!walk.failed && listing->folder.length > 1) {
        ChooserEntry up = {listing->names.length, 2, true};
        strbuf_append_span(&listing->names, SPAN_LITERAL(".."));
        strbuf_append_byte(&listing->names, "");
        walk.failed = !listing->names.data || dynarray_push(&listing->entries, sizeof up, &up) < 0;
    }
    if (walk.failed) return false;
    // Taken after the last append, since growing the buffer may move it.
    const char *names = listing->names.data;
    ChooserEntry *first = dynarray_at<ChooserEntry>(&listing->entries, 0);
    std::sort(first, first + listing->entries.length, [names](const ChooserEntry &a, const ChooserEntry &b) {
        // Folders come before files, and names decide only within each group.
        if (a.folder != b.folder) return a.folder;
        return name_before(Span{a.length, names + a.offset}, Span{b.length, names + b.offset});
    });
    return true;
}

i64 chooser_entry_count(const ChooserListing *listing) { return listing->entries.data ? listing->entries.length : 0; }

Span chooser_entry_name(const ChooserListing *listing, i64 index) {
    // The span returned below points into the names buffer, so it holds only until the next
    // listing. A wrong index gives an empty span.
    if (index < 0 || index >= chooser_entry_count(listing)) return Span{0, ""};
    const ChooserEntry *e = dynarray_at<ChooserEntry>(&listing->entries, index);
    return Span{e->length, listing->names.data + e->offset};
}

bool chooser_entry_is_folder(const ChooserListing *listing, i64 index) {
    return index >= 0 && index < chooser_entry_count(listing) &&
           dynarray_at<ChooserEntry>(&listing->entries, index)->folder;
}

Span chooser_absolute_path(Arena *arena, Span typed, Span folder) {
    Span path = normalised_path(arena, typed, folder);
    bool slash = typed.length > 0 && typed.pointer[typed.length - 1] == '/';
    // The slash is put back only if it was typed and then lost: "b/" in /a/ becomes /a/b/, while
    // "/" already ends in one.
    if (!path.pointer || !slash || (path.length > 0 && path.pointer[path.length - 1] == '/')) return path;
    Span parts[] = {path, SPAN_LITERAL("/"), Span{0, nullptr}};
    return join_path(arena, parts);
}

namespace {

struct FolderLook {
    Span name;
    bool found;
};

bool look_for_folder(void *user, Span, Span name, i64, const DirDateTime *, bool is_directory) {
    FolderLook *look = (FolderLook *)user;
    bool same = name.length == look->name.length && memcmp(name.pointer, look->name.pointer, (size_t)name.length) == 0;
    // A file of the same name does not count, and the walk goes on.
    if (!is_directory || !same) return true;
    look->found = true;
    return false;
}

struct Completion {
    Span step;    // what was typed of the last step
    char *common; // what every match agrees on so far (PATH_MAX_BYTES)
    i64 common_length;
    i64 matches;
    bool folder;  // the single match is a folder
    bool hidden;  // names starting with '.' count
};

bool match_step(void *user, Span, Span name, i64, const DirDateTime *, bool is_directory) {
    Completion *c = (Completion *)user;
    // Bytes are compared with their case, unlike in the sorting.
    if (name.length < c->step.length || memcmp(name.pointer, c->step.pointer, (size_t)c->step.length)) return true;
    if (!c->hidden && name.length > 0 && name.pointer[0] == '.') return true;
    if (c->matches++ == 0) {
        // The walk's name is gone after the call.
        c->common_length = name.length < (i64)PATH_MAX_BYTES ? name.length : (i64)PATH_MAX_BYTES;
        memcpy(c->common, name.pointer, (size_t)c->common_length);
        c->folder = is_directory;
        return true;
    }
    // Each further match shortens the common part: "photo-1.png" and then "photo-22.png" leave
    // "photo-". It cannot become shorter than the typed step, which every match begins with.
    i64 n = 0;
    while (n < c->common_length && n < name.length && c->common[n] == name.pointer[n]) n++;
    c->common_length = n;
    c->folder = false;
    return true;
}

}  // namespace

// Looks for the last step among the names in the folder above it, so "/a/b//" is cut to "/a/b" and
// b is looked for in /a/. The root has nothing above it and is answered directly; an empty path is
// no folder.
bool chooser_is_folder(Span path) {
    i64 length = path.length;
    while (length > 1 && path.pointer[length - 1] == '/') length--;
    if (length == 1 && path.pointer[0] == '/') return true;
    Span trimmed = {length, path.pointer};
    Span name = file_name_of_path(trimmed);
    if (name.length == 0) return false;
    FolderLook look = {name, false};
    platform_walk_directory(directory_of_path(trimmed), look_for_folder, &look);
    return look.found;
}

Span chooser_complete(Arena *arena, Span typed, Span folder) {
    Span path = chooser_absolute_path(arena, typed, folder);
    if (!path.pointer) return typed;
    bool slash = path.length > 0 && path.pointer[path.length - 1] == '/';
    Span directory = slash ? path : directory_of_path(path);
    // After a final '/' the step is empty, so every name that is not hidden matches.
    Span step = slash ? Span{0, ""} : file_name_of_path(path);
    char *common = (char *)arena_alloc(arena, PATH_MAX_BYTES);
    if (!common) return typed;
    Completion c = {step, common, 0, 0, false, step.length > 0 && step.pointer[0] == '.'};
    platform_walk_directory(directory, match_step, &c);
    // Without a match the text comes back as typed, but made absolute.
    if (c.matches == 0) return path;
    // A single folder gets its '/', so the next Tab goes on inside it. Several matches get only
    // what they share.
    Span parts[] = {directory, Span{c.common_length, common},
                    c.matches == 1 && c.folder ? SPAN_LITERAL("/") : Span{0, ""}, Span{0, nullptr}};
    return join_path(arena, parts);
}

i64 chooser_recent_folders(Arena *arena, Span *folders, i64 limit) {
    i64 count = 0;
    // The limit counts folders, not files: /a/x, /a/y and /b/z give two, in the order of their
    // first files.
    for (i64 k = 0; k < recent_file_count() && count < limit; k++) {
        Span folder = directory_of_path(recent_file_path(k));
        bool seen = false;
        for (i64 j = 0; j < count && !seen; j++)
            seen = folders[j].length == folder.length &&
                   memcmp(folders[j].pointer, folder.pointer, (size_t)folder.length) == 0;
        if (seen || folder.length == 0) continue;
        Span parts[] = {folder, Span{0, nullptr}};
        Span own = join_path(arena, parts);
        // Out of memory, the folders gathered so far are still returned.
        if (!own.pointer) break;
        folders[count++] = own;
    }
    return count;
}
