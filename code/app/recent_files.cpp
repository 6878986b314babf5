// The recent-file list and its file. Each entry owns its path's bytes; the
// list only ever loses entries by pushing the oldest out when it is full.
#include "app/recent_files.h"

#include <cstring>

#include "app/document.h"
#include "app/settings.h"
#include "foundation/log.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "ui/ui_settings.h"

// Keeps the paths of recently used files, newest first, in memory and in a text file with one path
// per line. Loading replaces the list with the file's lines; add_recent_file normalises a path,
// reuses the entry it matches or else the oldest of a full list, puts the entry in front and
// writes the file again. The functions share g_recent_files, which create_list must have made
// before an entry is pushed. An entry's path spans point into its own buffer, so an entry can be
// moved within the list, but new text needs a new parse.
static const char RECENT_FILES[] = "recent_files.txt";

DynArray g_recent_files;

static RecentEntry *entry_at(i64 index) { return dynarray_at<RecentEntry>(&g_recent_files, index); }

i64 recent_file_count(void) { return g_recent_files.length; }

Span recent_file_path(i64 index) {
    if (index < 0 || index >= g_recent_files.length) return Span{0, ""};
    return entry_at(index)->path.full;
}

static void free_entries(void) {
    for (i64 i = 0; i < g_recent_files.length; i++) strbuf_free(&entry_at(i)->buffer);
    g_recent_files.length = 0;
}

static bool create_list(void) {
    if (g_recent_files.data) return true;
    // At least 1, so that the list is not created with room for nothing when max_recent_files is
    // 0.
    i64 wanted = g_settings.max_recent_files > 1 ? g_settings.max_recent_files : 1;
    if (!dynarray_create(&g_recent_files, sizeof(RecentEntry), wanted)) return false;
    UiSettings values = {recent_file_count, recent_file_path};
    ui_settings_set(&values);
    return true;
}

// Room for length bytes: the smallest power of two not below it, at least 8.
static bool set_entry_text(RecentEntry *entry, Span text) {
    if (!entry->buffer.data || entry->buffer.capacity < text.length) {
        i64 capacity = (i64)next_power_of_two((u64)(text.length < 8 ? 8 : text.length));
        StrBuf grown = strbuf_create(capacity);
        // The old buffer is freed after the new one exists, so a failed allocation leaves the
        // entry as it was.
        if (!grown.data) return false;
        strbuf_free(&entry->buffer);
        entry->buffer = grown;
    }
    if (text.length) memcpy(entry->buffer.data, text.pointer, (size_t)text.length);
    entry->buffer.data[text.length] = 0;
    entry->buffer.length = text.length;
    entry->path = parse_path_record(strbuf_span(&entry->buffer));
    return true;
}

// A newline inside a path would split it into two entries at the next load, as the file marks the
// end of a path with it.
static bool acceptable_path(Span line) {
    if (line.length > PATH_MAX_BYTES - 1) return false;
    return !memchr(line.pointer, '\n', (size_t)line.length) && !memchr(line.pointer, 0, (size_t)line.length);
}

static bool push_line(Span line) {
    RecentEntry entry = {};
    if (!set_entry_text(&entry, line)) return false;
    if (dynarray_push(&g_recent_files, sizeof(RecentEntry), &entry) < 0) {
        strbuf_free(&entry.buffer);
        return false;
    }
    return true;
}

void recent_files_load_text(Span text) {
    if (!create_list()) return;
    free_entries();
    i64 skipped = 0;
    for (i64 at = 0; at < text.length;) {
        const char *newline = (const char *)memchr(text.pointer + at, '\n', (size_t)(text.length - at));
        i64 end = newline ? newline - text.pointer : text.length;
        Span line = {end - at, text.pointer + at};
        // Steps over the newline. In "a\nbc" the first line ends at 1 and the next starts at 2;
        // that one has no newline, ends at the length 4, and 5 ends the loop.
        at = end + 1;
        if (g_recent_files.length == RECENT_LOAD_LIMIT || !acceptable_path(line)) {
            skipped++;
            continue;
        }
        if (!push_line(line)) break;
    }
    if (skipped) log_message("recent_files.txt: %lld lines skipped\n", (long long)skipped);
}

void load_recent_files(void) {
    if (!create_list()) return;
    FileBuffer file = read_limited_file(state_path(RECENT_FILES), RECENT_FILE_LIMIT);
    if (!file.data) return;
    recent_files_load_text(Span{file.size, (const char *)file.data});
    // The entries hold copies of their lines, so the file's bytes can go.
    file_buffer_free(&file);
}

static bool is_trimmed(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

static Span trim(Span s) {
    while (s.length && is_trimmed(s.pointer[0])) s = Span{s.length - 1, s.pointer + 1};
    while (s.length && is_trimmed(s.pointer[s.length - 1])) s.length--;
    return s;
}

// Compares byte for byte, which is why add_recent_file normalises the path first: /a/./b and /a/b
// would otherwise be two entries.
static i64 find_entry(Span path) {
    for (i64 i = 0; i < g_recent_files.length; i++) {
        Span full = entry_at(i)->path.full;
        if (full.length == path.length && memcmp(full.pointer, path.pointer, (size_t)path.length) == 0) return i;
    }
    return -1;
}

// Takes entry index out of the list, closing the gap.
static RecentEntry take_out(i64 index) {
    RecentEntry entry = *entry_at(index);
    memmove(entry_at(index), entry_at(index + 1), (size_t)(g_recent_files.length - index - 1) * sizeof(RecentEntry));
    g_recent_files.length--;
    return entry;
}

static bool insert_front(const RecentEntry *entry) {
    // The push serves to make the list one longer: with 3 entries the length becomes 4 and the 3
    // old ones move up from slot 0. On failure the caller still owns the entry.
    if (dynarray_push(&g_recent_files, sizeof(RecentEntry), nullptr) < 0) return false;
    memmove(entry_at(1), entry_at(0), (size_t)(g_recent_files.length - 1) * sizeof(RecentEntry));
    *entry_at(0) = *entry;
    return true;
}

// The entry the new path goes into: the matching one, a fresh one, or the oldest.
static bool entry_for(Span path, RecentEntry *entry) {
    i64 found = find_entry(path);
    if (found >= 0) {
        *entry = take_out(found);
        return true;
    }
    *entry = RecentEntry{};
    if (g_recent_files.length < g_settings.max_recent_files) return set_entry_text(entry, path);
    if (g_recent_files.length == 0) return false;  // max_recent_files 0 keeps nothing
    *entry = take_out(g_recent_files.length - 1);
    return set_entry_text(entry, path);
}

// The length of the root a path starts with; 0 for a relative path.
static i64 root_length(Span path) {
    const char *p = path.pointer;
    if (path.length >= 3 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
        p[2] == '/')
        return 3;
    // Two slashes are a root of their own, but three or more count as one: //a/b gives 2, ///a
    // gives 1.
    if (path.length >= 2 && p[0] == '/' && p[1] == '/' && (path.length == 2 || p[2] != '/')) return 2;
    return path.length >= 1 && p[0] == '/' ? 1 : 0;
}

Span normalised_path(Arena *arena, Span path, Span directory) {
    Span whole = path;
    if (root_length(path) == 0) {
        // A directory that is itself "/" must not get a second slash: "//x" would be read as
        // having the two-slash root.
        bool slash = directory.length > 0 && directory.pointer[directory.length - 1] == '/';
        Span parts[] = {directory, slash ? Span{0, ""} : SPAN_LITERAL("/"), path, Span{0, nullptr}};
        whole = join_path(arena, parts);
        if (!whole.pointer) return whole;
    }
    char *out = (char *)arena_alloc(arena, (u64)whole.length + 1);
    if (!out) return Span{0, nullptr};
    // The root is copied first and is not removed again. "../b//c" in /home/a becomes
    // /home/a/../b//c; ".." cuts /home/a back to /home, the empty step is skipped, and the result
    // is /home/b/c.
    i64 root = root_length(whole), used = root;
    memcpy(out, whole.pointer, (size_t)root);
    // Each step is copied after a '/'; ".." goes back to the '/' before the last step.
    for (i64 at = root; at < whole.length;) {
        i64 end = at;
        while (end < whole.length && whole.pointer[end] != '/') end++;
        Span step = {end - at, whole.pointer + at};
        at = end + 1;
        if (step.length == 0 || (step.length == 1 && step.pointer[0] == '.')) continue;
        if (step.length == 2 && step.pointer[0] == '.' && step.pointer[1] == '.') {
            while (used > root && out[used - 1] != '/') used--;
            // Drops the slash before the removed step too. At the root there is nothing to drop,
            // so /../x becomes /x.
            if (used > root) used--;
            continue;
        }
        if (used > root) out[used++] = '/';
        memcpy(out + used, step.pointer, (size_t)step.length);
        used += step.length;
    }
    out[used] = 0;
    return Span{used, out};
}

RecentResult add_recent_file(Span path) {
    path = trim(path);
    if (path.length == 0 || !acceptable_path(path)) return RECENT_REFUSED;
    path = normalised_path(frame_arena(), path, platform_working_directory());
    if (!path.pointer) return RECENT_NO_MEMORY;
    // Checked again because the working directory may have made a relative path too long.
    if (!acceptable_path(path)) return RECENT_REFUSED;
    if (!create_list()) return RECENT_NO_MEMORY;
    RecentEntry entry;
    if (!entry_for(path, &entry)) {
        // Only a failed allocation loses the reused oldest entry's bytes.
        strbuf_free(&entry.buffer);
        return g_settings.max_recent_files == 0 ? RECENT_REFUSED : RECENT_NO_MEMORY;
    }
    if (!insert_front(&entry)) {
        strbuf_free(&entry.buffer);
        return RECENT_NO_MEMORY;
    }
    write_recent_files();
    return RECENT_OK;
}

i32 write_recent_files(void) {
    u64 total = 0;
    for (i64 i = 0; i < g_recent_files.length; i++) total += (u64)entry_at(i)->path.full.length + 1;
    // An empty list still asks for one byte, so that a null result means a failed allocation and
    // not an empty text.
    char *text = (char *)arena_alloc(frame_arena(), total ? total : 1);
    if (!text) return 1;
    char *end = text;
    for (i64 i = 0; i < g_recent_files.length; i++) {
        Span full = entry_at(i)->path.full;
        if (full.length) memcpy(end, full.pointer, (size_t)full.length);
        end += full.length;
        *end++ = '\n';
    }
    Span path = state_path(RECENT_FILES);
    if (!path.pointer) return 1;
    return platform_write_file(path, (u32)total, text, true);
}
