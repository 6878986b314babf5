// Joined paths in the frame arena and the executable's directory.
#include <cstdio>
#include <cstring>
#include "paths.h"
#include "platform.h"
#include "foundation/log.h"

Span join_path(Arena *arena, const Span *parts) {
    if (!arena || !parts) return Span{0, nullptr};
    u64 total = 0;
    for (const Span *part = parts; part->pointer; part++) {
        if (part->length < 0) continue;
        total += (u64)part->length;
        if (total > (u64)INT64_MAX - 1) return Span{0, nullptr};
    }
    char *block = (char *)arena_alloc(arena, total + 1);
    if (!block) return Span{0, nullptr};
    char *end = block;
    for (const Span *part = parts; part->pointer; part++) {
        if (part->length <= 0) continue;
        memcpy(end, part->pointer, (size_t)part->length);
        end += part->length;
    }
    *end = 0;
    return Span{(i64)total, block};
}

Span directory_of_path(Span path) {
    i64 cut = path.length;
    while (cut > 0 && path.pointer[cut - 1] != '/') cut--;
    if (cut == 0) return SPAN_LITERAL("./");
    // "a//b" lives in "a/": the run of slashes before the name counts as one.
    while (cut > 1 && path.pointer[cut - 2] == '/') cut--;
    return Span{cut, path.pointer};
}

Span file_name_of_path(Span path) {
    i64 start = path.length;
    while (start > 0 && path.pointer[start - 1] != '/') start--;
    return Span{path.length - start, path.pointer + start};
}

// The executable path rarely changes (only the test platform moves it), so the
// results are kept and recomputed only when it differs from the kept source.
struct ExecutablePaths {
    char source[PATH_MAX_BYTES];
    i64 source_length;
    bool valid;
    Span directory;
    Span file_name;
    // Installed as PREFIX/bin/pellimo: the read-only files in PREFIX/share/pellimo/
    // and the plug-ins in PREFIX/lib/pellimo/. Otherwise both are the directory.
    bool installed;
    char data[PATH_MAX_BYTES], library[PATH_MAX_BYTES];
    Span data_directory, library_directory;
};

static const char INSTALLED_DATA[] = "share/pellimo/", INSTALLED_LIBRARY[] = "lib/pellimo/";

// A build or unpacked folder holds config/ beside the program; an installed
// program's bin/ holds only programs, and its config/ is under share/.
static void find_layout(ExecutablePaths *p) {
    p->installed = false;
    p->data_directory = p->library_directory = p->directory;
    Span dir = p->directory;
    static const char bin[] = "/bin/";
    i64 bin_length = (i64)sizeof bin - 1;
    if (dir.length < bin_length || memcmp(dir.pointer + dir.length - bin_length, bin, (size_t)bin_length) != 0) return;
    i64 prefix = dir.length - bin_length + 1;  // keeps the '/' before bin
    if (prefix + (i64)sizeof INSTALLED_DATA + 32 > PATH_MAX_BYTES) return;
    char probe[PATH_MAX_BYTES];
    snprintf(probe, sizeof probe, "%.*sconfig/ui.txt", (int)dir.length, dir.pointer);
    if (platform_file_exists(span_from_cstr(probe))) return;
    snprintf(probe, sizeof probe, "%.*s%sconfig/ui.txt", (int)prefix, dir.pointer, INSTALLED_DATA);
    if (!platform_file_exists(span_from_cstr(probe))) return;
    int n = snprintf(p->data, sizeof p->data, "%.*s%s", (int)prefix, dir.pointer, INSTALLED_DATA);
    int m = snprintf(p->library, sizeof p->library, "%.*s%s", (int)prefix, dir.pointer, INSTALLED_LIBRARY);
    p->data_directory = Span{n, p->data};
    p->library_directory = Span{m, p->library};
    p->installed = true;
}
static ExecutablePaths executable_paths;

static const ExecutablePaths *current_executable_paths(void) {
    ExecutablePaths *p = &executable_paths;
    Span path = platform_executable_path();
    if (path.length < 0 || path.length >= PATH_MAX_BYTES || !path.pointer) path = Span{0, ""};
    if (p->valid && p->source_length == path.length && memcmp(p->source, path.pointer, (size_t)path.length) == 0)
        return p;
    memcpy(p->source, path.pointer, (size_t)path.length);
    p->source[path.length] = 0;
    p->source_length = path.length;
    p->directory = directory_of_path(Span{p->source_length, p->source});
    p->file_name = file_name_of_path(Span{p->source_length, p->source});
    find_layout(p);
    p->valid = true;
    return p;
}

Span executable_directory(void) { return current_executable_paths()->directory; }

Span executable_file_name(void) { return current_executable_paths()->file_name; }

bool installed_layout(void) { return current_executable_paths()->installed; }

static Span path_in(Span directory, const char *relative) {
    Span parts[] = {directory, span_from_cstr(relative ? relative : ""), Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

Span data_path(const char *relative) { return path_in(current_executable_paths()->data_directory, relative); }

Span library_path(const char *relative) { return path_in(current_executable_paths()->library_directory, relative); }

Span user_folder(UserFolder which) {
    if (!installed_layout()) return Span{0, nullptr};
    static const struct {
        const char *variable, *fallback;
    } homes[] = {{"XDG_STATE_HOME", ".local/state"}, {"XDG_CACHE_HOME", ".cache"}, {"XDG_CONFIG_HOME", ".config"}};
    // The base directory variables count only when absolute; a relative one is
    // as good as unset.
    Span base = platform_environment(homes[which].variable);
    if (base.length > 0 && base.pointer[0] == '/') {
        Span parts[] = {base, SPAN_LITERAL("/pellimo/"), Span{0, nullptr}};
        return join_path(frame_arena(), parts);
    }
    Span home = platform_environment("HOME");
    if (home.length <= 0 || home.pointer[0] != '/') return Span{0, nullptr};
    Span parts[] = {home, SPAN_LITERAL("/"), span_from_cstr(homes[which].fallback), SPAN_LITERAL("/pellimo/"),
                    Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

i32 make_directories(Span path) {
    if (!path.pointer || path.length <= 0 || path.length >= PATH_MAX_BYTES) return 1;
    char name[PATH_MAX_BYTES];
    memcpy(name, path.pointer, (size_t)path.length);
    name[path.length] = 0;
    // Each ancestor in turn; only the last one's result counts, since the first
    // ones may exist without being ours to create.
    for (i64 i = 1; i < path.length; i++)
        if (name[i] == '/' && name[i - 1] != '/') platform_make_directory(Span{i, name});
    return platform_make_directory(path);
}

FileBuffer read_limited_file(Span path, i64 limit) {
    FileBuffer none = {};
    if (!path.pointer) return none;
    FileBuffer file = platform_read_file(path);
    if (!file.data || file.size <= limit) return file;
    log_message("%.*s ignored: larger than %lld bytes\n", (int)path.length, path.pointer, (long long)limit);
    file_buffer_free(&file);
    return none;
}

FileBuffer read_data_file(const char *relative, i64 limit) { return read_limited_file(data_path(relative), limit); }
