// Joined paths in the frame arena and the executable's directory.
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
};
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
    p->valid = true;
    return p;
}

Span executable_directory(void) { return current_executable_paths()->directory; }

Span executable_file_name(void) { return current_executable_paths()->file_name; }

Span data_path(const char *relative) {
    Span parts[] = {executable_directory(), span_from_cstr(relative ? relative : ""), Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

FileBuffer read_data_file(const char *relative, i64 limit) {
    FileBuffer none = {};
    Span path = data_path(relative);
    if (!path.pointer) return none;
    FileBuffer file = platform_read_file(path);
    if (!file.data || file.size <= limit) return file;
    log_message("%s ignored: larger than %lld bytes\n", relative, (long long)limit);
    file_buffer_free(&file);
    return none;
}
