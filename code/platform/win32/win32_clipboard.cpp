// The clipboard: reading the formats a paste tries, and putting Pellimo's own
// items on it, the lazy ones by delayed rendering (WM_RENDERFORMAT), handed
// over at exit (WM_RENDERALLFORMATS) for the PNG and the text only. The
// clipboard is open only for one read or write sequence.
#include <cstring>

#include "platform/clipboard_formats.h"
#include "platform/uri_list.h"
#include "win32_internal.h"

namespace {

enum { MAX_ITEMS = 16, MAX_NAME = 255, OPEN_ATTEMPTS = 20, NAME_BYTES = 128 };

struct OfferItem {
    char name[MAX_NAME + 1];
    UINT format;
    FileBuffer bytes;  // empty until produced for a lazy item
    ClipboardProvide provide;
    void *user;
    void (*release)(void *user);
    bool tried;        // a lazy item is produced once, even when that fails
};

struct Offer {
    OfferItem items[MAX_ITEMS];
    i64 count;
};

Offer offer;
HWND owner;  // a message-only window: the clipboard owner while Pellimo's items are on it
i32 read_failure = CLIPBOARD_READ_OK;  // the worst since platform_clipboard_take_read_failure

void note_failure(i32 failure) {
    if (failure > read_failure) read_failure = failure;
}

void release_offer(Offer &o) {
    for (i64 i = 0; i < o.count; i++) {
        file_buffer_free(&o.items[i].bytes);
        if (o.items[i].release) o.items[i].release(o.items[i].user);
    }
    memset(&o, 0, sizeof o);
}

bool is_text(const OfferItem &item) { return strcmp(item.name, CLIPBOARD_TEXT) == 0; }

UINT png_format(void) { return w32.RegisterClipboardFormatA("PNG"); }

// The system's format for one of the program's names: its PNG is the
// registered "PNG" every Windows program reads, a BMP goes as the bitmap it
// holds, text as UTF-16, a file list as a drop list; any other name is
// registered as it is.
UINT format_of(Span name) {
    char text[MAX_NAME + 1];
    if (name.length <= 0 || name.length > MAX_NAME) return 0;
    memcpy(text, name.pointer, (size_t)name.length);
    text[name.length] = 0;
    if (strcmp(text, "image/png") == 0) return png_format();
    if (strcmp(text, "image/bmp") == 0) return CF_DIB;
    if (strcmp(text, CLIPBOARD_TEXT) == 0) return CF_UNICODETEXT;
    if (strcmp(text, "text/uri-list") == 0) return CF_HDROP;
    return w32.RegisterClipboardFormatA(text);
}

// Another program may hold the clipboard open for a moment.
bool open_clipboard(HWND window) {
    for (int i = 0; i < OPEN_ATTEMPTS; i++) {
        if (w32.OpenClipboard(window)) return true;
        Sleep(1);
    }
    return false;
}

HGLOBAL global_copy(const void *bytes, u64 size, u64 extra_zeros) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size + extra_zeros);
    if (!h) return nullptr;
    u8 *p = (u8 *)GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    if (size) memcpy(p, bytes, size);
    memset(p + size, 0, extra_zeros);
    GlobalUnlock(h);
    return h;
}

bool produce(OfferItem &item) {
    if (item.bytes.data || !item.provide || item.tried) return item.bytes.data != nullptr;
    item.tried = true;
    i64 size = 0;
    void *made = item.provide(item.user, span_from_cstr(item.name), &size);
    if (made && size >= 0 && size <= CLIPBOARD_MAX_BYTES)
        item.bytes = clipboard_buffer_copy(Span{size, (const char *)made});
    mem_free(made);
    return item.bytes.data != nullptr;
}

// The global blocks the system takes for one item's format.
HGLOBAL render(OfferItem &item, UINT format) {
    if (!produce(item)) return nullptr;
    const FileBuffer &b = item.bytes;
    if (format == CF_UNICODETEXT) {
        i64 units = b.size + 1;
        wchar_t *wide = (wchar_t *)mem_alloc((u64)units * sizeof(wchar_t));
        if (!wide) return nullptr;
        int n = b.size > 0 ? MultiByteToWideChar(CP_UTF8, 0, (const char *)b.data, (int)b.size, wide, (int)units) : 0;
        HGLOBAL h = global_copy(wide, (u64)(n > 0 ? n : 0) * sizeof(wchar_t), sizeof(wchar_t));
        mem_free(wide);
        return h;
    }
    if (format == CF_TEXT) return global_copy(b.data, (u64)b.size, 1);
    // The bitmap is the BMP file without its 14-byte file header.
    if (format == CF_DIB || format == CF_DIBV5)
        return b.size > 14 + 40 ? global_copy(b.data + 14, (u64)b.size - 14, 0) : nullptr;
    return global_copy(b.data, (u64)b.size, 0);
}

OfferItem *item_for(UINT format) {
    for (i64 i = 0; i < offer.count; i++) {
        OfferItem &item = offer.items[i];
        if (item.format == format || (is_text(item) && format == CF_TEXT)) return &item;
    }
    return nullptr;
}

// Asked while the clipboard is open by whoever reads: the block goes straight in.
void render_format(UINT format) {
    OfferItem *item = item_for(format);
    HGLOBAL h = item ? render(*item, format) : nullptr;
    if (h && !w32.SetClipboardData(format, h)) GlobalFree(h);
}

// Pellimo ends while its items are on the clipboard: the PNG and the text
// stay; the bitmap is the same picture again, several times larger.
void render_kept_formats(void) {
    if (!w32.OpenClipboard(owner)) return;
    if (w32.GetClipboardOwner() == owner) {
        UINT png = png_format();
        for (i64 i = 0; i < offer.count; i++) {
            OfferItem &item = offer.items[i];
            if (item.format == png || is_text(item)) render_format(item.format);
            if (is_text(item)) render_format(CF_TEXT);
        }
    }
    w32.CloseClipboard();
}

LRESULT CALLBACK owner_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_RENDERFORMAT: render_format((UINT)wparam); return 0;
    case WM_RENDERALLFORMATS: render_kept_formats(); return 0;
    case WM_DESTROYCLIPBOARD: release_offer(offer); return 0;
    default: return w32.DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

bool make_owner(void) {
    if (owner) return true;
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.lpfnWndProc = owner_procedure;
    c.hInstance = w32_state.instance;
    c.lpszClassName = L"PellimoClipboardOwner";
    w32.RegisterClassExW(&c);  // fails harmlessly when already registered
    owner = w32.CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, w32_state.instance,
                                nullptr);
    return owner != nullptr;
}

void release_items(const ClipboardItem *items, i64 count) {
    for (i64 i = 0; i < count; i++)
        if (items[i].release) items[i].release(items[i].user);
}

// One format's bytes, bounded by the largest payload Pellimo takes; the
// clipboard must be open. A format that is offered but comes without data
// (its owner did not render it) or as a block that cannot be read counts as
// a failed read, one above the limit as too large.
FileBuffer read_format(UINT format, i64 limit = CLIPBOARD_MAX_BYTES) {
    if (!format || !w32.IsClipboardFormatAvailable(format)) return FileBuffer{0, nullptr};
    HANDLE h = w32.GetClipboardData(format);
    SIZE_T size = h ? GlobalSize(h) : 0;
    if (size > (SIZE_T)limit) {
        note_failure(CLIPBOARD_READ_TOO_LARGE);
        return FileBuffer{0, nullptr};
    }
    const char *p = size ? (const char *)GlobalLock(h) : nullptr;
    FileBuffer b = p ? clipboard_buffer_copy(Span{(i64)size, p}) : FileBuffer{0, nullptr};
    if (p) GlobalUnlock(h);
    if (!b.data) note_failure(CLIPBOARD_READ_FAILED);
    return b;
}

// A picture that came but is refused as malformed is a failed read too.
FileBuffer checked(FileBuffer (*check)(FileBuffer), FileBuffer raw) {
    bool came = raw.data != nullptr;
    FileBuffer b = check(raw);
    if (came && !b.data) note_failure(CLIPBOARD_READ_FAILED);
    return b;
}

// The first format on the clipboard whose registered name passes the test.
UINT find_named(bool (*wanted)(Span name)) {
    for (UINT f = w32.EnumClipboardFormats(0); f; f = w32.EnumClipboardFormats(f)) {
        char name[NAME_BYTES];
        int n = w32.GetClipboardFormatNameA(f, name, sizeof name);
        if (n > 0 && wanted(Span{n, name})) return f;
    }
    return 0;
}

bool is_mime_png(Span name) { return name.length == 9 && memcmp(name.pointer, "image/png", 9) == 0; }
bool is_any_png(Span name) { return clipboard_is_png_name(name); }

FileBuffer text_from_wide(const FileBuffer &raw) {
    i64 units = raw.size / 2;
    FileBuffer utf8 = clipboard_buffer(units * 3 + 1);
    if (!utf8.data) return utf8;
    i64 n = 0;
    const wchar_t *w = (const wchar_t *)raw.data;
    i64 length = 0;
    while (length < units && w[length]) length++;
    if (length > 0)
        n = WideCharToMultiByte(CP_UTF8, 0, w, (int)length, (char *)utf8.data, (int)(units * 3), nullptr, nullptr);
    FileBuffer text = clipboard_text(Span{n > 0 ? n : 0, (const char *)utf8.data}, false);
    file_buffer_free(&utf8);
    return text;
}

FileBuffer read_text_now(void) {
    FileBuffer raw = read_format(CF_UNICODETEXT);
    if (raw.data) {
        FileBuffer text = text_from_wide(raw);
        file_buffer_free(&raw);
        return text;
    }
    raw = read_format(CF_TEXT);
    FileBuffer text = raw.data ? clipboard_text(Span{raw.size, (const char *)raw.data}, false) : FileBuffer{0, nullptr};
    file_buffer_free(&raw);
    return text;
}

FileBuffer read_bitmap_now(void) {
    FileBuffer raw = read_format(CF_DIBV5);
    if (!raw.data) raw = read_format(CF_DIB);
    FileBuffer file = raw.data ? clipboard_bitmap_file(Span{raw.size, (const char *)raw.data}) : FileBuffer{0, nullptr};
    if (raw.data && !file.data) note_failure(CLIPBOARD_READ_FAILED);
    file_buffer_free(&raw);
    return file;
}

// One path in the list form: '/'-separated UTF-8 and its NUL.
FileBuffer single_path(const wchar_t *wide, i64 units, u32 *count) {
    FileBuffer list = clipboard_buffer(units * 3 + 2);
    if (!list.data) return list;
    i64 n = utf8_path_from_wide(wide, units, (char *)list.data, list.size);
    if (n <= 0) {
        file_buffer_free(&list);
        return list;
    }
    list.data[n + 1] = 0;
    list.size = n + 2;
    *count = 1;
    return list;
}

FileBuffer read_files_now(u32 *count) {
    HANDLE drop = w32.GetClipboardData(CF_HDROP);
    if (drop && GlobalSize(drop) > (SIZE_T)CLIPBOARD_MAX_BYTES) note_failure(CLIPBOARD_READ_TOO_LARGE);
    else if (drop) {
        FileBuffer list = w32_drop_paths((HDROP)drop, count);
        if (*count) return list;
        file_buffer_free(&list);
    }
    UINT wide_name = w32.RegisterClipboardFormatA("FileNameW"), ansi_name = w32.RegisterClipboardFormatA("FileName");
    FileBuffer raw = read_format(wide_name, WIDE_PATH_UNITS * 2);
    if (raw.data) {
        const wchar_t *w = (const wchar_t *)raw.data;
        i64 units = 0;
        while (units < raw.size / 2 && w[units]) units++;
        FileBuffer list = single_path(w, units, count);
        file_buffer_free(&raw);
        return list;
    }
    raw = read_format(ansi_name, WIDE_PATH_UNITS);
    if (!raw.data) return raw;
    wchar_t wide[WIDE_PATH_UNITS];
    i64 length = (i64)strnlen((const char *)raw.data, (size_t)raw.size);
    int units =
        length > 0 ? MultiByteToWideChar(CP_ACP, 0, (const char *)raw.data, (int)length, wide, WIDE_PATH_UNITS) : 0;
    file_buffer_free(&raw);
    return units > 0 ? single_path(wide, units, count) : FileBuffer{0, nullptr};
}

// One read between opening the clipboard and closing it again. Another
// program holding it open past every attempt has not let us read in time.
template <typename Read>
FileBuffer while_open(Read read) {
    if (!open_clipboard(nullptr)) {
        note_failure(CLIPBOARD_READ_TIMEOUT);
        return FileBuffer{0, nullptr};
    }
    FileBuffer b = read();
    w32.CloseClipboard();
    return b;
}

}  // namespace

FileBuffer w32_drop_paths(HDROP drop, u32 *count) {
    enum { NAME_UNITS = 2048, NAME_UTF8 = 1025 };
    *count = 0;
    UINT files = w32.DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    if (files > URI_LIST_MAX_NAMES) files = URI_LIST_MAX_NAMES;
    i64 bytes = 1;
    for (UINT i = 0; i < files; i++) bytes += 4 * (i64)w32.DragQueryFileW(drop, i, nullptr, 0) + 4;
    FileBuffer list = clipboard_buffer(bytes);
    if (!list.data) return list;
    char *end = (char *)list.data;
    static wchar_t name[NAME_UNITS];
    for (UINT i = 0; i < files; i++) {
        UINT n = w32.DragQueryFileW(drop, i, name, NAME_UNITS);
        if (n == 0 || n >= NAME_UNITS) continue;
        char utf8[NAME_UTF8];
        i64 length = utf8_path_from_wide(name, n, utf8, sizeof utf8);
        if (length <= 0 || (end - (char *)list.data) + length + 2 > bytes) continue;
        memcpy(end, utf8, (size_t)length + 1);
        end += length + 1;
        (*count)++;
    }
    *end++ = 0;
    list.size = end - (char *)list.data;
    return list;
}

bool platform_clipboard_put(WindowRecord *, const ClipboardItem *items, i64 count) {
    if (!make_owner() || !open_clipboard(owner)) {
        release_items(items, count);
        return false;
    }
    Offer next = {};
    for (i64 i = 0; i < count; i++) {
        const ClipboardItem &source = items[i];
        UINT format = format_of(source.format);
        if (!format || next.count >= MAX_ITEMS) {
            if (source.release) source.release(source.user);
            continue;
        }
        OfferItem &item = next.items[next.count++];
        memcpy(item.name, source.format.pointer, (size_t)source.format.length);
        item.format = format;
        item.provide = source.provide;
        item.user = source.user;
        item.release = source.release;
        if (!source.provide) item.bytes = clipboard_buffer_copy(source.bytes);
    }
    // Emptying tells the old owner (Pellimo too) that its items are gone.
    if (!w32.EmptyClipboard()) {
        w32.CloseClipboard();
        release_offer(next);
        return false;
    }
    release_offer(offer);
    offer = next;
    for (i64 i = 0; i < offer.count; i++) {
        OfferItem &item = offer.items[i];
        // A null block promises the format; WM_RENDERFORMAT makes it when asked.
        w32.SetClipboardData(item.format, nullptr);
        if (is_text(item)) w32.SetClipboardData(CF_TEXT, nullptr);
    }
    w32.CloseClipboard();
    return true;
}

bool platform_clipboard_put_text(WindowRecord *window, Span utf8) {
    ClipboardItem item = {SPAN_LITERAL(CLIPBOARD_TEXT), utf8, nullptr, nullptr, nullptr};
    return platform_clipboard_put(window, &item, 1);
}

bool platform_clipboard_has(WindowRecord *, Span format) {
    UINT id = format_of(format);
    if (!id || !open_clipboard(nullptr)) return false;
    bool found = false;
    for (UINT f = w32.EnumClipboardFormats(0); f && !found; f = w32.EnumClipboardFormats(f)) found = f == id;
    w32.CloseClipboard();
    return found;
}

FileBuffer platform_clipboard_get(WindowRecord *, Span format) {
    UINT id = format_of(format);
    if (!id) return FileBuffer{0, nullptr};
    return while_open([id] {
        u32 count = 0;
        return id == CF_UNICODETEXT ? read_text_now()
               : id == CF_DIB       ? read_bitmap_now()
               : id == CF_HDROP     ? read_files_now(&count)
                                    : read_format(id);
    });
}

FileBuffer platform_clipboard_get_png(WindowRecord *) {
    return while_open([] {
        FileBuffer b = checked(clipboard_checked_png, read_format(find_named(is_mime_png)));
        return b.data ? b : checked(clipboard_checked_png, read_format(find_named(is_any_png)));
    });
}

FileBuffer platform_clipboard_get_bitmap(WindowRecord *) { return while_open(read_bitmap_now); }

FileBuffer platform_clipboard_get_files(WindowRecord *, u32 *count) {
    *count = 0;
    return while_open([count] { return read_files_now(count); });
}

FileBuffer platform_clipboard_get_text(WindowRecord *) { return while_open(read_text_now); }

// Destroying the owner makes the system ask for every promised format
// (WM_RENDERALLFORMATS); the items are released afterwards.
void platform_clipboard_hand_over(void) {
    if (!owner) return;
    w32.DestroyWindow(owner);
    owner = nullptr;
    release_offer(offer);
}

i32 platform_clipboard_take_read_failure(void) {
    i32 failure = read_failure;
    read_failure = CLIPBOARD_READ_OK;
    return failure;
}
