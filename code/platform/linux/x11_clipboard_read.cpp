// Reading the clipboard: the list of targets first, then the format a paste
// prefers among them. While Pellimo owns the clipboard its own offer answers
// directly; otherwise the owner is asked through the server.
#include <string.h>
#include <unistd.h>

#include "platform/clipboard_formats.h"
#include "x11_selection.h"

namespace {

// Reads the clipboard for pastes, from the program's own offer or from another owner through
// receive_now. Most readers fetch the target list, pick the first listed name in their order of
// preference, and let read_target bring the bytes, which are then checked or converted. An empty
// FileBuffer means nothing usable came. Why a transfer failed is kept aside in read_failure until
// platform_clipboard_take_read_failure collects it.
enum { MAX_TARGETS = 1024 };

// With 1024 atoms this takes several kilobytes, so its users allocate it on the heap and free it
// before they return.
struct TargetList {
    Atom atoms[MAX_TARGETS];
    i64 count;
};

// Shared by all reads and only raised between two takes, so one paste that tries several formats
// reports a single reason.
i32 read_failure = CLIPBOARD_READ_OK;

// Keeps the worst reason a transfer failed for, for platform_clipboard_take_read_failure.
void note_failure(ReceiveResult result) {
    // Results other than these three count as no failure. The comparison below relies on the
    // CLIPBOARD_READ_ constants rising with severity.
    i32 failure = result == RECEIVE_TOO_LARGE ? CLIPBOARD_READ_TOO_LARGE
                : result == RECEIVE_TIMEOUT   ? CLIPBOARD_READ_TIMEOUT
                : result == RECEIVE_FAILED    ? CLIPBOARD_READ_FAILED
                                              : CLIPBOARD_READ_OK;
    if (failure > read_failure) read_failure = failure;
}

// Leaves the list empty when the owner cannot be asked or its reply is not in format 32; callers
// then find nothing listed.
void fetch_targets(TargetList *list) {
    list->count = 0;
    if (owner_active()) {
        list->count = owner_targets(list->atoms, MAX_TARGETS);
        return;
    }
    Receipt r = receive_now(x11_sel.atoms.clipboard, x11_sel.atoms.targets, None);
    note_failure(r.result);
    if (r.result == RECEIVE_OK && r.format == 32) {
        // A reply of any length is read; only the first MAX_TARGETS names count.
        i64 n = r.data.size / 4;
        // The receipt holds packed 4-byte atoms, unlike the longs Xlib hands out, hence the
        // division by 4 and the copy into a u32. A reply of 10 bytes gives 2 atoms and the rest is
        // ignored.
        if (n > MAX_TARGETS) n = MAX_TARGETS;
        for (i64 i = 0; i < n; i++) {
            u32 atom = 0;
            memcpy(&atom, r.data.data + 4 * i, 4);
            list->atoms[list->count++] = atom;
        }
    }
    file_buffer_free(&r.data);
}

// None is never listed, even if a reply contains it, so an unknown name cannot match by accident.
bool listed(const TargetList &list, Atom target) {
    for (i64 i = 0; target != None && i < list.count; i++)
        if (list.atoms[i] == target) return true;
    return false;
}

// True asks only for an atom that already exists. A name nobody has interned gives None, which
// also means that nobody can be offering it, and the lookup adds nothing to the server.
Atom existing_atom(const char *name) { return x11.XInternAtom(x11_state.display, name, True); }

// The bytes of one target, with the type they came as.
FileBuffer read_target(Atom target, Atom *type) {
    *type = None;
    if (target == None) return FileBuffer{0, nullptr};
    if (owner_active()) {
        SelectionBlob *blob = owner_bytes(target, type);
        // The blob is shared with the offer, so the caller gets a copy of its own and the
        // reference taken by owner_bytes is dropped.
        FileBuffer b = blob ? clipboard_buffer_copy(Span{blob->size, (const char *)blob->data}) : FileBuffer{0, nullptr};
        blob_release(blob);
        return b;
    }
    Receipt r = receive_now(x11_sel.atoms.clipboard, target, None);
    // Only byte data is accepted. A completed transfer in another format is discarded and, as its
    // result is RECEIVE_OK, notes no failure.
    if (r.result == RECEIVE_OK && r.format == 8) {
        *type = r.type;
        return r.data;
    }
    note_failure(r.result);
    file_buffer_free(&r.data);
    return FileBuffer{0, nullptr};
}

// Tries the names in order until one yields data, so a listed format that cannot be read falls
// through to the next. The names array must end with a null pointer.
FileBuffer read_first_listed(const char *const *names) {
    TargetList *list = (TargetList *)mem_alloc(sizeof(TargetList));
    if (!list) return FileBuffer{0, nullptr};
    fetch_targets(list);
    FileBuffer b = {0, nullptr};
    for (; *names && !b.data; names++) {
        Atom target = existing_atom(*names);
        Atom type = None;
        if (listed(*list, target)) b = read_target(target, &type);
    }
    mem_free(list);
    return b;
}

// A truncated or foreign PNG is refused before any decoder sees it, and the
// refusal is remembered for the message.
FileBuffer checked_png(FileBuffer b) {
    if (!b.data) return b;
    FileBuffer whole = clipboard_checked_png(b);
    if (!whole.data) note_failure(RECEIVE_FAILED);
    return whole;
}

}  // namespace

// Looks only at the list and transfers no data. Names of up to 255 bytes fit; longer ones count as
// absent.
bool platform_clipboard_has(WindowRecord *, Span format) {
    char name[256];
    if (!x11_selection_ready() || format.length <= 0 || format.length >= (i64)sizeof name) return false;
    memcpy(name, format.pointer, (size_t)format.length);
    name[format.length] = 0;
    Atom target = existing_atom(name);
    if (target == None) return false;
    TargetList *list = (TargetList *)mem_alloc(sizeof(TargetList));
    if (!list) return false;
    fetch_targets(list);
    bool found = listed(*list, target);
    mem_free(list);
    return found;
}

// Requests the format directly without fetching the list first, so an absent format shows up as an
// empty buffer.
FileBuffer platform_clipboard_get(WindowRecord *, Span format) {
    char name[256];
    if (!x11_selection_ready() || format.length <= 0 || format.length >= (i64)sizeof name) return FileBuffer{0, nullptr};
    memcpy(name, format.pointer, (size_t)format.length);
    name[format.length] = 0;
    Atom type = None;
    return read_target(existing_atom(name), &type);
}

FileBuffer platform_clipboard_get_png(WindowRecord *) {
    if (!x11_selection_ready()) return FileBuffer{0, nullptr};
    TargetList *list = (TargetList *)mem_alloc(sizeof(TargetList));
    if (!list) return FileBuffer{0, nullptr};
    fetch_targets(list);
    // "image/png" first; a target named PNG in any case when that is absent or unreadable.
    Atom type = None;
    FileBuffer b =
        listed(*list, x11_sel.atoms.png) ? checked_png(read_target(x11_sel.atoms.png, &type)) : FileBuffer{};
    // Stops at the first variant that passes the check. A failure noted for an earlier one stays
    // noted even if a later one succeeds.
    for (int v = 0; v < PNG_NAME_VARIANTS && !b.data; v++)
        if (listed(*list, x11_sel.atoms.png_variants[v]))
            b = checked_png(read_target(x11_sel.atoms.png_variants[v], &type));
    mem_free(list);
    return b;
}

FileBuffer platform_clipboard_get_bitmap(WindowRecord *) {
    if (!x11_selection_ready()) return FileBuffer{0, nullptr};
    FileBuffer raw = read_first_listed(clipboard_bitmap_names);
    FileBuffer file = raw.data ? clipboard_bitmap_file(Span{raw.size, (const char *)raw.data}) : FileBuffer{0, nullptr};
    // Data that arrived but could not be turned into a bitmap file counts as a failed read, unlike
    // a clipboard without a bitmap.
    if (raw.data && !file.data) note_failure(RECEIVE_FAILED);
    file_buffer_free(&raw);
    return file;
}

FileBuffer platform_clipboard_get_files(WindowRecord *, u32 *count) {
    *count = 0;
    if (!x11_selection_ready()) return FileBuffer{0, nullptr};
    FileBuffer raw = read_first_listed(clipboard_file_list_names);
    char host[256] = "";
    // gethostname need not end a name it cuts short; withholding the last byte of the zeroed array
    // keeps a terminator there.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    FileBuffer list = raw.data ? clipboard_file_list(Span{raw.size, (const char *)raw.data}, span_from_cstr(host), count)
                               : FileBuffer{0, nullptr};
    file_buffer_free(&raw);
    return list;
}

FileBuffer platform_clipboard_get_text(WindowRecord *) {
    if (!x11_selection_ready()) return FileBuffer{0, nullptr};
    const SelectionAtoms &a = x11_sel.atoms;
    TargetList *list = (TargetList *)mem_alloc(sizeof(TargetList));
    if (!list) return FileBuffer{0, nullptr};
    fetch_targets(list);
    // UTF-8 names first; STRING is Latin-1 by definition; TEXT says by its type.
    const Atom order[] = {a.utf8_string, a.text_utf8, a.string, a.text_plain, a.text};
    FileBuffer text = {0, nullptr};
    // An unreadable target is passed over for the next, but the first one with data settles the
    // result, even if its conversion comes out empty.
    for (Atom target : order) {
        if (!listed(*list, target)) continue;
        Atom type = None;
        FileBuffer raw = read_target(target, &type);
        if (!raw.data) continue;
        // The type of the reply, not the target asked for, selects Latin-1: TEXT answered as
        // STRING is decoded as Latin-1, TEXT answered as UTF8_STRING is not.
        text = clipboard_text(Span{raw.size, (const char *)raw.data}, type == a.string);
        file_buffer_free(&raw);
        break;
    }
    mem_free(list);
    return text;
}

// Reading the reason also resets it, so a second call reports CLIPBOARD_READ_OK until another
// transfer fails.
i32 platform_clipboard_take_read_failure(void) {
    i32 failure = read_failure;
    read_failure = CLIPBOARD_READ_OK;
    return failure;
}
