// The test platform's executable path, clipboard and file dialog.
#include <cstring>

#include "headless.h"
#include "platform/linux/posix.h"

static char g_exe_path[PATH_MAX_BYTES] = PELLIMO_BUILD_DIR "pellimo";

void headless_set_executable_path(const char *path) {
    size_t n = strlen(path);
    if (n >= sizeof g_exe_path) return;
    memcpy(g_exe_path, path, n + 1);
}

Span platform_executable_path(void) { return span_from_cstr(g_exe_path); }

// ---------------------------------------------------------------- clipboard
struct StoredItem {
    StrBuf format;
    StrBuf bytes;
};
static DynArray g_clipboard;  // StoredItem

static void clipboard_clear(void) {
    if (!g_clipboard.data) dynarray_create(&g_clipboard, sizeof(StoredItem), 8);
    for (i64 i = 0; i < g_clipboard.length; i++) {
        StoredItem *item = dynarray_at<StoredItem>(&g_clipboard, i);
        strbuf_free(&item->format);
        strbuf_free(&item->bytes);
    }
    g_clipboard.length = 0;
}

void headless_set_clipboard(const ClipboardItem *items, i64 count) {
    clipboard_clear();
    for (i64 i = 0; i < count; i++) {
        StoredItem item = {strbuf_create(items[i].format.length), strbuf_create(items[i].bytes.length)};
        strbuf_append_span(&item.format, items[i].format);
        strbuf_append_span(&item.bytes, items[i].bytes);
        dynarray_push(&g_clipboard, sizeof item, &item);
    }
}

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

bool platform_clipboard_put(WindowRecord *, const ClipboardItem *items, i64 count) {
    headless_set_clipboard(items, count);
    return true;
}

bool platform_clipboard_has(WindowRecord *, Span format) { return find_item(format) != nullptr; }

FileBuffer platform_clipboard_get(WindowRecord *, Span format) {
    const StoredItem *item = find_item(format);
    if (!item) return FileBuffer{0, nullptr};
    // Same shape as a file buffer: 32 zero bytes before, at least 32 after.
    i64 n = item->bytes.length;
    u8 *block = (u8 *)mem_alloc_zeroed(u64(n) + 64 + 32);
    if (!block) return FileBuffer{0, nullptr};
    memcpy(block + 32, item->bytes.data, size_t(n));
    return FileBuffer{n, block + 32};
}

// ---------------------------------------------------------------- file dialog
struct ScriptedAnswer {
    i32 answer;
    char path[PATH_MAX_BYTES];
};
static DynArray g_answers;  // ScriptedAnswer, used in order
static i64 g_next_answer;

void headless_script_dialog(i32 answer, const char *path) {
    if (!g_answers.data) dynarray_create(&g_answers, sizeof(ScriptedAnswer), 4);
    ScriptedAnswer a = {answer, {}};
    strncpy(a.path, path ? path : "", sizeof a.path - 1);
    dynarray_push(&g_answers, sizeof a, &a);
}

i32 platform_file_dialog(WindowRecord *, const DialogRequest *request) {
    if (!g_answers.data || g_next_answer >= g_answers.length) return DIALOG_FAILED;
    const ScriptedAnswer *a = dynarray_at<ScriptedAnswer>(&g_answers, g_next_answer++);
    i64 n = (i64)strlen(a->path);
    if (request->output_capacity < n + 2) return DIALOG_FAILED;
    memcpy(request->output, a->path, size_t(n));
    request->output[n] = 0;
    request->output[n + 1] = 0;
    return a->answer;
}

void headless_reset_services(void) {
    clipboard_clear();
    g_answers.length = 0;
    g_next_answer = 0;
}
