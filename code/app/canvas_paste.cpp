// Paste and file import. Whatever arrives comes from another program or from
// a file of unknown origin: the platform caps and checks the bytes, the
// decoder checks the picture, and nothing on the canvas changes until a
// whole picture is in hand.
#include "app/app_state.h"
#include "app/canvas_clipboard.h"
#include "app/document.h"
#include "app/document_import.h"
#include "app/file_commands.h"
#include "foundation/log.h"
#include "paint/canvas_clipboard.h"
#include "app/canvas_controller.h"
#include "plugin/plugin_host.h"
#include "ui/input_state.h"

namespace {

// Where the files on their way in land: the point of the last drop or of the
// paste that named them, in window pixels, so that a view moved meanwhile
// still puts them under it.
PasteAnchor import_anchor = {false, 0, 0};

// Takes the picture (or frees it when the paste is refused).
bool paste_global(Image *picture, PasteAnchor anchor) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    u32 effects = paste_begin(&target, picture);
    if (!(effects & PAINT_REFUSED)) {
        choose_tool(TOOL_SELECT_RECT, false);
        effects |= paste_place(&target, picture, anchor);
    }
    finish_paint_operation(&target, effects);
    if (!(effects & PAINT_REFUSED)) return true;
    free_image(picture);
    return false;
}

// The clipboard's picture formats in the order a paste tries them, each with
// the extension whose decoder reads it.
struct PictureSource {
    FileBuffer (*read)(WindowRecord *window);
    Span extension;
};
const PictureSource picture_sources[] = {
    {platform_clipboard_get_png, SPAN_LITERAL("png")},
    {platform_clipboard_get_bitmap, SPAN_LITERAL("bmp")},
};

// The clipboard's picture in the source's format: 0 when decoded, else the
// open result of the failure (OPEN_MISSING when the clipboard has none).
i32 decode_from_clipboard(WindowRecord *window, const PictureSource &source, Image *out) {
    FileBuffer bytes = source.read(window);
    if (!bytes.data) return OPEN_MISSING;
    i32 result = decode_user_picture(find_decoder(source.extension), Span{bytes.size, (const char *)bytes.data}, out);
    file_buffer_free(&bytes);
    return open_result_of_decode(result);
}

// The path on the clipboard without the trailing '/' a folder copy leaves.
// Backslashes stay: on this system they are ordinary file-name characters.
Span trimmed_path(const char *path) {
    Span s = span_from_cstr(path);
    while (s.length > 0 && s.pointer[s.length - 1] == '/') s.length--;
    return s;
}

// A window point inside the CANVAS node anchors the picture there.
PasteAnchor anchor_at(bool wanted, i64 x, i64 y) {
    Rect node = canvas_node_rect();
    return PasteAnchor{wanted && rect_contains(node, x, y), x, y};
}

bool paste_clipboard_file(WindowRecord *window, PasteAnchor anchor) {
    u32 count = 0;
    FileBuffer list = platform_clipboard_get_files(window, &count);
    if (!list.data || count == 0) {
        file_buffer_free(&list);
        return false;
    }
    // One path is used, as from a single file-name format; the second slot
    // of the line is the narrow form, which this system does not have.
    Span path = trimmed_path((const char *)list.data);
    log_message("[%.*s],[%.*s]\n", (int)path.length, path.pointer, 0, "");
    // Read on the worker; a failure is said when its turn comes.
    import_anchor = anchor;
    bool queued = path.length > 0 && queue_import(IMPORT_PASTE, path);
    if (!queued) report_paste_failed(path, path.length > 0 ? OPEN_NO_MEMORY : OPEN_MISSING);
    file_buffer_free(&list);
    return queued;
}

}  // namespace

bool clipboard_picture(Image *out) {
    for (const PictureSource &source : picture_sources)
        if (decode_from_clipboard(g_app.main_window, source, out) == OPEN_OK) return true;
    return false;
}

bool paste(bool at_pointer) {
    WindowRecord *window = g_app.main_window;
    const i64 *pointer = interaction.pointer_window;
    PasteAnchor anchor = anchor_at(at_pointer, pointer[0], pointer[1]);
    platform_clipboard_take_read_failure();  // an old read's reason explains nothing now
    i32 failed = OPEN_MISSING;
    for (const PictureSource &source : picture_sources) {
        Image picture = {};
        i32 result = decode_from_clipboard(window, source, &picture);
        if (result == OPEN_OK) return paste_global(&picture, anchor);
        if (result != OPEN_MISSING && failed == OPEN_MISSING) failed = result;
    }
    if (paste_clipboard_file(window, anchor)) return true;
    // A picture that came but could not be used says why; an empty clipboard says nothing.
    if (failed == OPEN_TOO_LARGE) report_paste_failed("the picture is at or above large_picture_limit");
    else if (failed == OPEN_TRUNCATED) report_paste_failed("the picture on the clipboard is cut short");
    else if (failed != OPEN_MISSING) report_paste_failed("the picture on the clipboard could not be decoded");
    else {
        i32 transfer = platform_clipboard_take_read_failure();
        if (transfer == CLIPBOARD_READ_TOO_LARGE) report_paste_failed("the clipboard's data is too large");
        else if (transfer == CLIPBOARD_READ_TIMEOUT)
            report_paste_failed("the program holding the clipboard did not hand it over in time");
        else if (transfer == CLIPBOARD_READ_FAILED)
            report_paste_failed("the clipboard's data was malformed or did not fit in memory");
    }
    return false;
}

bool paste_imported_picture(Image *picture, Span path) {
    if (!paste_global(picture, import_anchor)) return false;
    set_pending_document_path(path);
    return true;
}

i32 import_file(Span path) {
    Image picture = {};
    i32 result = decode_picture_now(path, PICTURE_IMPORTED, &picture);
    if (result != OPEN_OK) return result;
    return paste_imported_picture(&picture, path) ? OPEN_OK : OPEN_NO_MEMORY;
}

void import_dropped_files(const InputEvent *event) {
    u32 count = event->drop.list ? event->drop.count : 0;
    // More pictures than make sense at once are left out, and said to be.
    u32 imported = count < DROP_IMPORT_LIMIT ? count : DROP_IMPORT_LIMIT;
    import_anchor = anchor_at(true, event->drop.x, event->drop.y);
    queue_dropped_files(event->drop.list, imported, count - imported);
}
