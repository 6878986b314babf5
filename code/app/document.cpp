// The document's path, its name in the title and the top bar, opening a file
// into the canvas and starting a blank one. The file commands that drive
// these (dialogs, recent files, saving) are in file_commands.cpp; the canvas
// kept between runs is in canvas_cache.cpp.
#include "app/document.h"

#include <cstring>

#include "app/actions.h"
#include "app/app_state.h"
#include "app/document_message.h"
#include "app/recent_files.h"
#include "app/settings.h"
#include "foundation/version.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/image_ops.h"
#include "paint/paint_document.h"
#include "app/canvas_controller.h"
#include "paint/selection.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin/plugin_host.h"
#include "ui/colour.h"
#include "ui/layout.h"

Document g_document;

static const char TITLE[] = "Pellimo  |  " PELLIMO_VERSION;
static const char TITLE_SEPARATOR[] = "  |  ";

void document_start(void) {
    if (!g_document.path.data) g_document.path = strbuf_create(DOCUMENT_PATH_CAPACITY);
    if (!g_document.pending_path.data) g_document.pending_path = strbuf_create(DOCUMENT_PATH_CAPACITY);
    clear_document_path();
    g_document.pending_path.length = 0;
    if (g_document.pending_path.data) g_document.pending_path.data[0] = 0;
}

// False when the text does not fit and the buffer cannot grow; it is then empty.
static bool copy_into(StrBuf *s, Span text) {
    s->length = 0;
    if (s->data) s->data[0] = 0;
    strbuf_append_span(s, text);
    if (s->length == text.length) return true;
    s->length = 0;
    if (s->data) s->data[0] = 0;
    return false;
}

bool set_document_path(Span path) {
    // The path may point into the document's own buffer (reload): copy it first.
    Span parts[] = {path, Span{0, nullptr}};
    Span copy = join_path(frame_arena(), parts);
    bool ok = copy.pointer && copy_into(&g_document.path, copy);
    g_document.record = ok && path.length ? parse_path_record(strbuf_span(&g_document.path)) : PathRecord{};
    show_document_name();
    return ok;
}

void clear_document_path(void) { set_document_path(Span{0, ""}); }

void set_pending_document_path(Span path) { copy_into(&g_document.pending_path, path); }

void adopt_pending_document_path(void) {
    set_document_path(strbuf_span(&g_document.pending_path));
    copy_into(&g_document.pending_path, Span{0, ""});
    refresh_title();
}

static const char NO_NAME[] = "untitled";

Span document_shown_name(void) {
    Span name = g_document.record.file_name;
    if (!name.length) name = SPAN_LITERAL(NO_NAME);
    if (!g_canvas.modified) return name;
    Span parts[] = {SPAN_LITERAL("*"), name, Span{0, nullptr}};
    Span marked = join_path(frame_arena(), parts);
    return marked.pointer ? marked : name;
}

void refresh_title(void) {
    if (!g_app.main_window) return;
    if (g_document.record.file_name.length == 0 && !g_canvas.modified) {
        platform_set_title(g_app.main_window, SPAN_LITERAL(TITLE));
        return;
    }
    Span parts[] = {SPAN_LITERAL(TITLE), SPAN_LITERAL(TITLE_SEPARATOR), document_shown_name(), Span{0, nullptr}};
    Span title = join_path(frame_arena(), parts);
    platform_set_title(g_app.main_window, title.pointer ? title : SPAN_LITERAL(TITLE));
}

void follow_unsaved_mark(void) {
    static bool shown_modified;
    bool modified = g_canvas.modified != 0;
    if (modified == shown_modified) return;
    shown_modified = modified;
    refresh_title();
    show_document_name();
}

void commit_floating_selection(void) {
    if (!selection_floating(&g_selection)) return;
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, deselect(&target));
}

static void fit_view(void) {
    Rect node = canvas_node_rect();
    paint_fit_view(&g_paint_document, node);
    // The pointer stays where it is on screen, over another canvas pixel now.
    update_pointer_position();
}

void document_canvas_replaced(void) {
    bool was_modified;
    canvas_replaced(&g_paint_document.canvas, &was_modified);  // the adoption reserved the shadows already
    paint_drop_selection(&g_paint_document);
    sync_not_saved_warning();
    fit_view();
    show_document_name();
    ui_request_layout();
    mark_whole_window_dirty();
    apply_paint_effects(PAINT_CANVAS_SIZE | PAINT_SAVE_STATE);
    carry_out_app_effects();
}

static PluginImageSize last_too_large;

i64 picture_file_limit(void) {
    i64 pixels = g_settings.large_picture_pixels;
    return pixels > 0 && pixels * 4 < (i64)FILE_MAX_BYTES ? pixels * 4 : (i64)FILE_MAX_BYTES + 1;
}

// A phone photo stands as the camera was held. Without memory for the turn
// the picture comes as it is stored, which beats no picture. Runs on the
// thread that decoded, whose allocator holds the pixels.
static void stand_upright(Image *picture, Span file_bytes) { orient_picture(picture, picture_orientation(file_bytes)); }

i32 decode_user_picture(CodecRef decoder, Span bytes, Image *out) {
    host_set_picture_limit((u64)g_settings.large_picture_pixels);
    i32 result = decode_image(decoder, bytes, out);
    host_set_picture_limit(0);
    if (result == 0) stand_upright(out, bytes);
    return result;
}

// The signatures of the formats the decoders read: bytes that start with none
// of them are not a damaged picture but no picture at all.
static bool looks_like_a_picture(Span bytes) {
    static const struct { const char *start; i64 length; } signatures[] = {
        {"\x89PNG", 4}, {"\xff\xd8", 2}, {"GIF8", 4}, {"BM", 2}, {"RIFF", 4}, {"II*", 3}, {"MM\0*", 4},
    };
    for (const auto &signature : signatures)
        if (bytes.length >= signature.length && memcmp(bytes.pointer, signature.start, (size_t)signature.length) == 0)
            return true;
    return false;
}

// bytes: what was decoded, or {0, null} when not known as a file's.
static i32 result_of_decode(i32 decoded, bool refused, Span bytes) {
    if (decoded == 0) return OPEN_OK;
    if (refused) return OPEN_TOO_LARGE;
    if (decoded == PLUGIN_DECODE_TRUNCATED) return OPEN_TRUNCATED;
    return !bytes.pointer || looks_like_a_picture(bytes) ? OPEN_DECODE_FAILED : OPEN_NOT_A_PICTURE;
}

i32 open_result_of_decode(i32 decoded) {
    // Taken whatever happened, so that an old refusal never explains a new failure.
    PluginImageSize size;
    bool refused = host_take_refused_size(&size);
    if (decoded != 0 && refused) last_too_large = size;
    return result_of_decode(decoded, refused, Span{0, nullptr});
}

static FileError last_file_error;

FileError open_file_error(void) { return last_file_error; }

void refused_picture_size(i64 *width, i64 *height) {
    *width = last_too_large.width;
    *height = last_too_large.height;
}

i32 prepare_picture_request(Span path, u8 use, PictureRequest *out) {
    last_file_error = FILE_ERROR_NONE;
    if (use == PICTURE_IMPORTED) {
        i64 size = platform_file_size(path);
        if (size < 0) return OPEN_MISSING;
        if (size >= picture_file_limit()) return OPEN_FILE_TOO_LARGE;
    } else if (!platform_file_exists(path)) {
        last_file_error = platform_last_file_error();
        return OPEN_MISSING;
    }
    out->path = path;
    out->decoder = find_decoder(path_extension(path));
    out->pixel_limit = use == PICTURE_LARGE ? 0 : (u64)g_settings.large_picture_pixels;
    return out->decoder.plugin == 0 ? OPEN_NO_DECODER : OPEN_OK;
}

void decode_picture_request(const PictureRequest *request, DecodedPicture *out) {
    *out = DecodedPicture{};
    FileBuffer file = platform_read_file(request->path);
    if (!file.data) {
        out->result = OPEN_READ_FAILED;
        out->file_error = platform_last_file_error();  // this thread's, told to the interface's
        return;
    }
    host_set_picture_limit(request->pixel_limit);
    Span bytes = {file.size, (const char *)file.data};
    i32 decoded = decode_image(request->decoder, bytes, &out->image);
    host_set_picture_limit(0);
    out->file_size = file.size;
    out->file_hash = decoded == 0 ? file_bytes_hash(file.data, file.size) : 0;
    if (decoded == 0) stand_upright(&out->image, bytes);
    bool refused = host_take_refused_size(&out->refused);
    out->result = result_of_decode(decoded, refused, bytes);
    file_buffer_free(&file);
}

// The file of the picture taken last, for adopt_opened_picture, which follows
// at once when the picture is opened.
static i64 taken_file_size;
static u64 taken_file_hash;

i32 take_decoded_result(const DecodedPicture *decoded) {
    if (decoded->result == OPEN_TOO_LARGE) last_too_large = decoded->refused;
    taken_file_size = decoded->file_size;
    taken_file_hash = decoded->file_hash;
    last_file_error = (FileError)decoded->file_error;
    return decoded->result;
}

i32 decode_picture_now(Span path, u8 use, Image *picture) {
    PictureRequest request;
    i32 result = prepare_picture_request(path, use, &request);
    if (result != OPEN_OK) return result;
    DecodedPicture decoded;
    decode_picture_request(&request, &decoded);
    *picture = decoded.image;
    return take_decoded_result(&decoded);
}

i32 adopt_opened_picture(Span path, Image *picture) {
    // The path may live in a recent-file entry or the document itself, both of
    // which change below.
    Span parts[] = {path, Span{0, nullptr}};
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer || canvas_adopt_scanned_image(&g_paint_document.canvas, picture) != CANVAS_OK) {
        free_image(picture);
        return OPEN_NO_MEMORY;
    }
    set_document_path(own);
    ensure_cache_directory();
    add_recent_file(own);
    document_canvas_replaced();
    canvas_is_file(taken_file_size, taken_file_hash);
    refresh_title();
    return OPEN_OK;
}

i32 open_image_file(Span path) {
    Span parts[] = {path, Span{0, nullptr}};
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer) return OPEN_READ_FAILED;
    Image picture = {};
    i32 result = decode_picture_now(own, PICTURE_OPENED, &picture);
    return result == OPEN_OK ? adopt_opened_picture(own, &picture) : result;
}

i32 new_document(i64 width, i64 height, bool transparent) {
    u32 background = transparent ? 0 : color_to_pixel(g_colours.colour2);
    i32 result = canvas_create_blank(&g_paint_document.canvas, width, height, background);
    if (result != CANVAS_OK) return result;
    clear_document_path();
    document_canvas_replaced();
    refresh_title();
    return CANVAS_OK;
}
