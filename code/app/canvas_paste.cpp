// Paste and file import. Whatever arrives comes from another program or from
// a file of unknown origin: the platform caps and checks the bytes, the
// decoder checks the picture, and nothing on the canvas changes until a
// whole picture is in hand.
#include "app/app_state.h"
#include "app/document_message.h"
#include "app/canvas_clipboard.h"
#include "app/document.h"
#include "foundation/log.h"
#include "paint/canvas_clipboard.h"
#include "app/canvas_controller.h"
#include "plugin/plugin_host.h"

namespace {

// Takes the picture (or frees it when the paste is refused).
bool paste_global(Image *picture) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    u32 effects = paste_begin(&target, picture);
    if (!(effects & PAINT_REFUSED)) {
        choose_tool(TOOL_SELECT_RECT, false);
        effects |= paste_place(&target, picture);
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

bool decode_from_clipboard(WindowRecord *window, const PictureSource &source, Image *out) {
    FileBuffer bytes = source.read(window);
    if (!bytes.data) return false;
    i32 result = decode_image(find_decoder(source.extension), Span{bytes.size, (const char *)bytes.data}, out);
    file_buffer_free(&bytes);
    return result == 0;
}

// The path on the clipboard without the trailing '/' a folder copy leaves.
// Backslashes stay: on this system they are ordinary file-name characters.
Span trimmed_path(const char *path) {
    Span s = span_from_cstr(path);
    while (s.length > 0 && s.pointer[s.length - 1] == '/') s.length--;
    return s;
}

bool paste_clipboard_file(WindowRecord *window) {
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
    bool pasted = path.length > 0 && import_file(path) == OPEN_OK;
    file_buffer_free(&list);
    return pasted;
}

}  // namespace

bool paste(void) {
    WindowRecord *window = g_app.main_window;
    for (const PictureSource &source : picture_sources) {
        Image picture = {};
        if (decode_from_clipboard(window, source, &picture)) return paste_global(&picture);
    }
    return paste_clipboard_file(window);
}

i32 import_file(Span path) {
    if (!platform_file_exists(path)) return OPEN_MISSING;
    CodecRef decoder = find_decoder(path_extension(path));
    if (decoder.plugin == 0) return OPEN_NO_DECODER;
    FileBuffer file = platform_read_file(path);
    if (!file.data) return OPEN_READ_FAILED;
    Image picture = {};
    i32 decoded = decode_image(decoder, Span{file.size, (const char *)file.data}, &picture);
    file_buffer_free(&file);
    if (decoded != 0) return OPEN_DECODE_FAILED;
    if (!paste_global(&picture)) return OPEN_NO_MEMORY;
    set_pending_document_path(path);
    return OPEN_OK;
}

void import_dropped_files(const InputEvent *event) {
    const char *path = event->drop.list;
    for (u32 i = 0; path && i < event->drop.count; i++) {
        Span s = span_from_cstr(path);
        i32 result = import_file(s);
        if (result != OPEN_OK) {
            // In the top bar as well: a user who dropped a file watches the window, not a terminal.
            char text[1024];
            i64 n = format_text(text, sizeof text, "Dropped file not imported (%d): %.*s", (int)result, (int)s.length,
                                s.pointer);
            show_document_message(Span{n < (i64)sizeof text ? n : (i64)sizeof text - 1, text});
        }
        path += s.length + 1;
    }
}
