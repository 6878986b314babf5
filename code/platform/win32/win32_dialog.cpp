// The open and save dialogs: the request's UTF-8, '/'-separated paths and its
// extension list in the dialog's UTF-16 form, and the answer back as a path
// list. The dialog runs its own message loop, which re-enters the window
// procedure; the caller has marked the dialog open, so input is dropped.
#include <cstring>

#include "win32_internal.h"

namespace {

enum : i64 { OUTPUT_LIMIT = 0x100000, FILTER_BYTES = 1024 };

// One filter entry: ".png .jpg" shown, "*.png;*.jpg" matched, then the double
// NUL the dialog wants; empty without extensions.
i64 build_filter(const char *extensions, char *out) {
    if (!extensions || !extensions[0]) return 0;
    i64 n = 0;
    for (int pass = 0; pass < 2; pass++) {
        bool first = true;
        for (const char *e = extensions; *e; e += strlen(e) + 1) {
            i64 need = (i64)strlen(e) + 3;
            if (n + need + 3 > FILTER_BYTES) break;
            if (!first) out[n++] = pass == 0 ? ' ' : ';';
            if (pass == 1) out[n++] = '*';
            out[n++] = '.';
            memcpy(out + n, e, strlen(e));
            n += (i64)strlen(e);
            first = false;
        }
        out[n++] = 0;
    }
    out[n++] = 0;
    return n;
}

// Appends one path and its NUL when it fits below the limit with the final NUL.
bool append_path(const DialogRequest *r, i64 *used, const wchar_t *directory, const wchar_t *name) {
    i64 limit = r->output_capacity < OUTPUT_LIMIT ? r->output_capacity : OUTPUT_LIMIT;
    char *out = r->output + *used;
    i64 room = limit - *used - 1;
    if (room <= 1) return false;
    i64 n = utf8_path_from_wide(directory, -1, out, room);
    if (n < 0) return false;
    if (name) {
        if (n + 2 > room) return false;
        out[n++] = '/';
        i64 m = utf8_path_from_wide(name, -1, out + n, room - n);
        if (m < 0) return false;
        n += m;
    }
    *used += n + 1;
    return true;
}

}  // namespace

i32 platform_file_dialog(WindowRecord *, const DialogRequest *r) {
    if (!r || !r->output || r->output_capacity < 2) return DIALOG_FAILED;
    r->output[0] = r->output[1] = 0;
    Arena *arena = frame_arena();
    i64 units = r->capacity / 2 > 2 ? r->capacity / 2 : 2;
    wchar_t *names = (wchar_t *)arena_alloc(arena, (u64)units * sizeof(wchar_t));
    if (!names) return DIALOG_NO_MEMORY;
    memset(names, 0, (size_t)units * sizeof(wchar_t));
    if (r->initial_name.length > 0 && !wide_from_utf8(r->initial_name, names, units)) names[0] = 0;

    wchar_t *directory = nullptr;
    if (r->initial_directory.length > 0) {
        directory = (wchar_t *)arena_alloc(arena, WIDE_PATH_UNITS * sizeof(wchar_t));
        if (directory) {
            wchar_t (&d)[WIDE_PATH_UNITS] = *(wchar_t (*)[WIDE_PATH_UNITS])directory;
            if (!wide_path(r->initial_directory, d)) directory = nullptr;
        }
    }
    char filter[FILTER_BYTES];
    i64 filter_bytes = build_filter(r->extensions, filter);
    wchar_t wide_filter[FILTER_BYTES];
    int filter_units =
        filter_bytes ? MultiByteToWideChar(CP_UTF8, 0, filter, (int)filter_bytes, wide_filter, FILTER_BYTES) : 0;

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = w32_state.hwnd;
    dialog.lpstrFilter = filter_units > 0 ? wide_filter : nullptr;
    dialog.lpstrFile = names;
    dialog.nMaxFile = (DWORD)(units > 0x7fffffff ? 0x7fffffff : units);
    dialog.lpstrInitialDir = directory;
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    dialog.Flags |= r->save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    // The dialog's own code (shell extensions, the file system's) raises and
    // handles exceptions of its own; they must not look like a crash.
    CrashHook hook = platform_crash_hook();
    if (hook) platform_set_crash_hook(nullptr);
    BOOL chosen = r->save ? w32.GetSaveFileNameW(&dialog) : w32.GetOpenFileNameW(&dialog);
    if (hook && !platform_crash_hook()) platform_set_crash_hook(hook);
    if (!chosen) return w32.CommDlgExtendedError() ? DIALOG_FAILED : DIALOG_OK;

    // One name: the full path. Several: the directory, then each name after it.
    i64 used = 0;
    const wchar_t *first = names, *next = names + wcslen(names) + 1;
    if (!*next) {
        append_path(r, &used, first, nullptr);
    } else {
        for (; *next && append_path(r, &used, first, next); next += wcslen(next) + 1) {}
    }
    r->output[used] = 0;
    return DIALOG_OK;
}

i32 platform_ask(WindowRecord *, Span question) {
    if (!w32.MessageBoxW) return DIALOG_FAILED;
    enum { QUESTION_UNITS = 1024 };
    wchar_t text[QUESTION_UNITS];
    if (!wide_from_utf8(question, text, QUESTION_UNITS)) return DIALOG_FAILED;
    int answer = w32.MessageBoxW(w32_state.hwnd, text, L"Pellimo", MB_YESNO | MB_ICONQUESTION);
    if (answer == 0) return DIALOG_FAILED;
    return answer == IDYES ? DIALOG_YES : DIALOG_NO;
}
