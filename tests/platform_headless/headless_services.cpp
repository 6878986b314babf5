// The test platform's executable path, clipboard and file dialog.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "headless.h"
#include "platform/clipboard_formats.h"

namespace fs = std::filesystem;

// The program's paths are UTF-8 on every system; the library's narrow strings are not.
static fs::path utf8_path(const std::string &text) { return fs::path(std::u8string(text.begin(), text.end())); }

// An empty string means that no path has been chosen yet, which is what makes
// platform_executable_path build an installation.
static char g_exe_path[PATH_MAX_BYTES + 16];
static fs::path g_installation;

// The links themselves go, never what they point to: the build's own files stay.
static void remove_installation(void) {
    std::error_code ignored;
    fs::remove_all(g_installation, ignored);
}

// A link where the system makes one, else a copy, which serves as well for
// files the tests only read.
static void link_or_copy(const fs::path &from, const fs::path &to) {
    // The error_code overloads report a failure instead of throwing, so a system that refuses the
    // link falls through to the copy. If that fails too, a message is printed and the tests run on
    // without the directory.
    std::error_code error;
    fs::create_directory_symlink(from, to, error);
    if (!error) return;
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) fprintf(stderr, "cannot install %s: %s\n", to.string().c_str(), error.message().c_str());
}

std::string headless_temp_directory(const char *prefix) {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    std::random_device random;
    for (int attempt = 0; !error && attempt < 16; attempt++) {
        fs::path candidate = base / (std::string(prefix) + "." + std::to_string(random()));
        // A name that already exists gives false with no error set, and the loop tries another
        // number; a real error ends it. The generic form has '/' as its separator on every system,
        // and the returned string copies the characters before the temporary goes.
        if (fs::create_directory(candidate, error)) return (const char *)candidate.generic_u8string().c_str();
    }
    return std::string();
}

void headless_remove_tree(const std::string &path) {
    std::error_code ignored;
    fs::remove_all(utf8_path(path), ignored);
}

// Each test process gets an installation of its own: config/ and plugins/ of the
// build, and a cache/ nobody else writes, so tests running side by side never
// see each other's state or cached canvas.
static void make_installation(void) {
    std::string root = headless_temp_directory("pellimo-test");
    if (root.empty()) {
        // With no temporary directory the build directory itself serves, and its cache is then
        // shared. The literals are simply joined, so PELLIMO_BUILD_DIR must end in a separator.
        snprintf(g_exe_path, sizeof g_exe_path, "%s", PELLIMO_BUILD_DIR "pellimo");
        return;
    }
    g_installation = utf8_path(root);
    link_or_copy(PELLIMO_BUILD_DIR "config", g_installation / "config");
    link_or_copy(PELLIMO_BUILD_DIR "plugins", g_installation / "plugins");
    std::error_code error;
    if (!fs::create_directory(g_installation / "cache", error)) perror("mkdir cache");
    // No file of this name is created; the path only tells the program which directory to look in.
    snprintf(g_exe_path, sizeof g_exe_path, "%s/pellimo", root.c_str());
    // Registered only once there is a directory to remove, so the fallback above never puts the
    // build directory at risk of removal.
    atexit(remove_installation);
}

// A path that does not fit leaves the earlier one in place. Set before the first query, a path
// also spares the process an installation of its own.
void headless_set_executable_path(const char *path) {
    size_t n = strlen(path);
    if (n >= sizeof g_exe_path) return;
    memcpy(g_exe_path, path, n + 1);
}

Span platform_executable_path(void) {
    if (!g_exe_path[0]) make_installation();
    return span_from_cstr(g_exe_path);
}

// ---------------------------------------------------------------- clipboard
struct StoredItem {
    // Both buffers belong to the item until clipboard_clear frees them.
    StrBuf format;
    StrBuf bytes;
};
static DynArray g_clipboard;  // StoredItem

static void clipboard_clear(void) {
    // The array is created here on first use, so whoever stores items has to clear first.
    if (!g_clipboard.data) dynarray_create(&g_clipboard, sizeof(StoredItem), 8);
    for (i64 i = 0; i < g_clipboard.length; i++) {
        StoredItem *item = dynarray_at<StoredItem>(&g_clipboard, i);
        strbuf_free(&item->format);
        strbuf_free(&item->bytes);
    }
    g_clipboard.length = 0;
}

// Takes only format and bytes; provide and release are not called, unlike in
// platform_clipboard_put.
void headless_set_clipboard(const ClipboardItem *items, i64 count) {
    clipboard_clear();
    for (i64 i = 0; i < count; i++) {
        StoredItem item = {strbuf_create(items[i].format.length), strbuf_create(items[i].bytes.length)};
        strbuf_append_span(&item.format, items[i].format);
        strbuf_append_span(&item.bytes, items[i].bytes);
        dynarray_push(&g_clipboard, sizeof item, &item);
    }
}

// Formats match byte for byte, and the first match wins. The pointer leads into the array, so it
// must not be kept across a change of the clipboard.
static const StoredItem *find_item(Span format) {
    for (i64 i = 0; i < g_clipboard.length; i++) {
        const StoredItem *item = dynarray_at<StoredItem>(&g_clipboard, i);
        if (item->format.length == format.length && memcmp(item->format.data, format.pointer, size_t(format.length)) == 0)
            return item;
    }
    return nullptr;
}

Span headless_clipboard(Span format) {
    const StoredItem *item = find_item(format);
    return item ? strbuf_span(&item->bytes) : Span{0, nullptr};
}

// Lazy items are produced at once: the test platform has no other reader to wait for.
bool platform_clipboard_put(WindowRecord *, const ClipboardItem *items, i64 count) {
    clipboard_clear();
    for (i64 i = 0; i < count; i++) {
        ClipboardItem item = items[i];
        void *made = nullptr;
        if (item.provide) {
            i64 size = 0;
            made = item.provide(item.user, item.format, &size);
            item.bytes = made ? Span{size, (const char *)made} : Span{0, nullptr};
        }
        // A lazy item whose provider returns null is left out, so its format counts as absent. An
        // item without a provider is stored even when its bytes are empty.
        if (!item.provide || made) {
            StoredItem stored = {strbuf_create(item.format.length), strbuf_create(item.bytes.length)};
            strbuf_append_span(&stored.format, item.format);
            strbuf_append_span(&stored.bytes, item.bytes);
            dynarray_push(&g_clipboard, sizeof stored, &stored);
        }
        // The provider's buffer has been copied by now; made is null for items that had none.
        mem_free(made);
        // Release runs once for each item that has one, stored or not, and only after its bytes
        // were copied.
        if (item.release) item.release(item.user);
    }
    return true;
}

bool platform_clipboard_put_text(WindowRecord *window, Span utf8) {
    ClipboardItem item = {SPAN_LITERAL(CLIPBOARD_TEXT), utf8, nullptr, nullptr, nullptr};
    return platform_clipboard_put(window, &item, 1);
}

bool platform_clipboard_has(WindowRecord *, Span format) { return find_item(format) != nullptr; }

// Scripted sources are always handed over whole.
i32 platform_clipboard_take_read_failure(void) { return CLIPBOARD_READ_OK; }

FileBuffer platform_clipboard_get(WindowRecord *, Span format) {
    const StoredItem *item = find_item(format);
    return item ? clipboard_buffer_copy(strbuf_span(&item->bytes)) : FileBuffer{0, nullptr};
}

// The names end with a null pointer and their order sets the preference: an item under the first
// name wins even if one under the second was put on the clipboard earlier.
static const StoredItem *find_first(const char *const *names) {
    for (; *names; names++)
        if (const StoredItem *item = find_item(span_from_cstr(*names))) return item;
    return nullptr;
}

FileBuffer platform_clipboard_get_png(WindowRecord *) {
    const StoredItem *item = find_item(SPAN_LITERAL("image/png"));
    // Other PNG names are tried only when the exact "image/png" is absent, and then in clipboard
    // order.
    for (i64 i = 0; !item && i < g_clipboard.length; i++) {
        const StoredItem *other = dynarray_at<StoredItem>(&g_clipboard, i);
        if (clipboard_is_png_name(strbuf_span(&other->format))) item = other;
    }
    return item ? clipboard_buffer_copy(strbuf_span(&item->bytes)) : FileBuffer{0, nullptr};
}

FileBuffer platform_clipboard_get_bitmap(WindowRecord *) {
    const StoredItem *item = find_first(clipboard_bitmap_names);
    return item ? clipboard_bitmap_file(strbuf_span(&item->bytes)) : FileBuffer{0, nullptr};
}

// The count is set to zero first, so an absent list reports no files.
FileBuffer platform_clipboard_get_files(WindowRecord *, u32 *count) {
    *count = 0;
    const StoredItem *item = find_first(clipboard_file_list_names);
    return item ? clipboard_file_list(strbuf_span(&item->bytes), Span{0, ""}, count) : FileBuffer{0, nullptr};
}

FileBuffer platform_clipboard_get_text(WindowRecord *) {
    const StoredItem *item = find_item(SPAN_LITERAL(CLIPBOARD_TEXT));
    return item ? clipboard_text(strbuf_span(&item->bytes), false) : FileBuffer{0, nullptr};
}

// Nothing is left to hand over, since lazy items were produced when they were put.
void platform_clipboard_hand_over(void) {}

// ---------------------------------------------------------------- file dialog
struct ScriptedAnswer {
    i32 answer;
    char path[PATH_MAX_BYTES];
};
static DynArray g_answers;  // ScriptedAnswer, used in order
// Used answers stay in the array and only this index moves on; dialogs and questions share it.
static i64 g_next_answer;

void headless_script_dialog(i32 answer, const char *path) {
    if (!g_answers.data) dynarray_create(&g_answers, sizeof(ScriptedAnswer), 4);
    ScriptedAnswer a = {answer, {}};
    // The array starts zeroed and its last byte is never written, so a path cut short still ends
    // in a zero.
    strncpy(a.path, path ? path : "", sizeof a.path - 1);
    dynarray_push(&g_answers, sizeof a, &a);
}

static HeadlessDialogRequest g_last_dialog;

// Clips to capacity - 1 bytes and always terminates, so capacity must be at least 1. A null or
// empty span gives "".
static void copy_span(char *out, size_t capacity, Span text) {
    size_t n = text.pointer && text.length > 0 ? (size_t)text.length : 0;
    if (n >= capacity) n = capacity - 1;
    if (n) memcpy(out, text.pointer, n);
    out[n] = 0;
}

static void remember_request(const DialogRequest *request) {
    HeadlessDialogRequest *r = &g_last_dialog;
    r->count++;
    r->save = request->save;
    r->capacity = request->capacity;
    copy_span(r->directory, sizeof r->directory, request->initial_directory);
    copy_span(r->name, sizeof r->name, request->initial_name);
    r->extensions[0] = 0;
    size_t used = 0;
    // The extensions are strings laid end to end and closed by an empty one: "png", "jpg", ""
    // becomes "png,jpg". One that does not fit ends the list.
    for (const char *e = request->extensions; e && *e; e += strlen(e) + 1) {
        int n = snprintf(r->extensions + used, sizeof r->extensions - used, "%s%s", used ? "," : "", e);
        if (n < 0 || (size_t)n >= sizeof r->extensions - used) break;
        used += (size_t)n;
    }
}

const HeadlessDialogRequest *headless_last_dialog(void) { return &g_last_dialog; }

i32 platform_file_dialog(WindowRecord *, const DialogRequest *request) {
    // The request is recorded before any answer is looked for, so a dialog that fails is counted
    // as well.
    remember_request(request);
    if (!g_answers.data || g_next_answer >= g_answers.length) return DIALOG_FAILED;
    const ScriptedAnswer *a = dynarray_at<ScriptedAnswer>(&g_answers, g_next_answer++);
    i64 n = (i64)strlen(a->path);
    // The path is followed by two zero bytes, so one of 5 bytes needs room for 7. An answer that
    // does not fit has still been used up.
    if (request->output_capacity < n + 2) return DIALOG_FAILED;
    memcpy(request->output, a->path, size_t(n));
    request->output[n] = 0;
    request->output[n + 1] = 0;
    return a->answer;
}

// Questions take the next scripted answer too (its path unused).
i32 platform_ask(WindowRecord *, Span) {
    g_last_dialog.questions++;
    if (!g_answers.data || g_next_answer >= g_answers.length) return DIALOG_FAILED;
    return dynarray_at<ScriptedAnswer>(&g_answers, g_next_answer++)->answer;
}

static char g_command_line_file[PATH_MAX_BYTES];

void headless_set_command_line_file(const char *path) {
    copy_span(g_command_line_file, sizeof g_command_line_file, span_from_cstr(path));
}

Span platform_command_line_file(void) { return span_from_cstr(g_command_line_file); }

// The executable path and the installation stay, as they serve the whole process.
void headless_reset_services(void) {
    clipboard_clear();
    g_last_dialog = HeadlessDialogRequest{};
    g_command_line_file[0] = 0;
    g_answers.length = 0;
    // The index has to go back together with the length: left at 3, it would skip the next three
    // scripted answers.
    g_next_answer = 0;
}
