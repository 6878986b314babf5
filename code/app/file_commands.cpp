// The file commands. Opening and saving themselves are in document.cpp and
// the plug-in host; the dialogs in file_dialogs.cpp. Every failure a user
// can meet is said in words, with its reason from the tables below.
#include "app/file_commands.h"

#include <cstring>

#include "app/actions.h"
#include "app/background_save.h"
#include "app/document.h"
#include "app/document_import.h"
#include "app/document_message.h"
#include "app/file_commands_names.h"
#include "app/file_dialogs.h"
#include "app/new_picture.h"
#include "app/popup_question.h"
#include "app/recent_files.h"
#include "app/save_prompt.h"
#include <cstring>
#include "foundation/image.h"
#include "app/settings.h"
#include "foundation/log.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "app/canvas_controller.h"
#include "platform/paths.h"
#include "ui/colour.h"
#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/ui_hooks.h"

enum : i64 { MESSAGE_CAPACITY = 640 };

// Indexed by OpenResult; entry 2 names the extension. Entries 1, 3 and 4
// give way to a more exact reason where there is one.
static const char *const open_reasons[] = {
    "", "there is no such file", "no decoder for %s", "the file could not be read",
    "the picture is damaged and could not be decoded", "not enough memory for the picture",
    "the file is cut short: its data cannot fill the picture it declares",
    "the picture is %s pixels, at or above large_picture_limit in config/settings.txt",
    "the file is larger than any picture large_picture_limit in config/settings.txt allows",
    "not a picture file",
};

// The platform writer's codes in a save result.
static const char *const write_reasons[] = {"", "the file could not be created", "", "the file could not be written"};

// What the system said about a file that could not be read or written; null
// when it said nothing more exact than the caller knows.
static const char *file_error_words(FileError error, bool saving) {
    switch (error) {
    case FILE_ERROR_PERMISSION: return "permission denied";
    case FILE_ERROR_NO_SPACE: return "no space left on the disk";
    case FILE_ERROR_READ_ONLY: return "the disk is read-only";
    case FILE_ERROR_NOT_FOUND: return saving ? "the folder does not exist" : "there is no such file";
    default: return nullptr;
    }
}

// ".tiff", or words for a name that has no extension.
static void extension_words(char *out, i64 capacity, Span path) {
    Span e = path_extension(path);
    if (e.length) format_text(out, capacity, ".%.*s", (int)e.length, e.pointer);
    else format_text(out, capacity, "%s", "a name without an extension");
}

static void say(const char *verb, Span path, const char *reason) {
    char text[MESSAGE_CAPACITY];
    Span name = file_name_of_path(path);
    if (name.length == 0) name = path;  // a folder's path ends in '/'
    i64 n = format_text(text, sizeof text, "Could not %s %.*s: %s", verb, (int)name.length, name.pointer, reason);
    show_document_message(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, text});
}

static void open_failure_reason(char (&reason)[160], Span path, i32 result) {
    char extension[96];
    extension_words(extension, sizeof extension, path);
    const char *system_words = file_error_words(open_file_error(), false);
    if ((result == OPEN_MISSING || result == OPEN_READ_FAILED) && system_words) {
        format_text(reason, sizeof reason, "%s", system_words);
        return;
    }
    if (result == OPEN_TOO_LARGE) {
        i64 width, height;
        refused_picture_size(&width, &height);
        // Beyond what the program can hold at all, no setting helps.
        if (width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE) {
            format_text(reason, sizeof reason, "too large: %lld x %lld pixels, the limit is 65,535 a side",
                        (long long)width, (long long)height);
            return;
        }
        if (!image_size_allowed(width, height)) {
            format_text(reason, sizeof reason, "too large: %lld x %lld pixels, the limit is %lld million pixels",
                        (long long)width, (long long)height, (long long)(IMAGE_MAX_PIXELS / 1000000));
            return;
        }
        format_text(extension, sizeof extension, "%lld x %lld", (long long)width, (long long)height);
    }
    i32 index = result > 0 && result < (i32)(sizeof open_reasons / sizeof *open_reasons) ? result : OPEN_DECODE_FAILED;
    format_text(reason, sizeof reason, open_reasons[index], extension);
}

void report_open_failed(Span path, i32 result) {
    char reason[160];
    open_failure_reason(reason, path, result);
    say("open", path, reason);
}

void report_drop(Span failed, i32 result, i64 failures, i64 left_out, i64 cancelled) {
    char text[MESSAGE_CAPACITY];
    i64 n = 0;
    if (failures > 0) {
        n = format_text(text, sizeof text, "Dropped file not imported (%d): %.*s", (int)result, (int)failed.length,
                        failed.pointer);
        if (failures > 1 && n < MESSAGE_CAPACITY)
            n += format_text(text + n, sizeof text - n, " (%lld more failed)", (long long)(failures - 1));
    }
    if (left_out > 0 && n < MESSAGE_CAPACITY)
        n += format_text(text + n, sizeof text - n, "%s%lld dropped files left out: a drop brings in at most %d",
                         n ? "; " : "", (long long)left_out, (int)DROP_IMPORT_LIMIT);
    if (cancelled > 0 && n < MESSAGE_CAPACITY)
        n += format_text(text + n, sizeof text - n, "%s%lld dropped files cancelled", n ? "; " : "",
                         (long long)cancelled);
    if (n > 0) show_document_message(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, text});
}

void report_paste_failed(Span path, i32 result) {
    char reason[160];
    open_failure_reason(reason, path, result);
    say("paste", path, reason);
}

void report_paste_failed(const char *reason) {
    char text[MESSAGE_CAPACITY];
    i64 n = format_text(text, sizeof text, "Could not paste: %s", reason);
    show_document_message(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, text});
}

static void say_no_encoder(Span path) {
    char reason[160], extension[96];
    extension_words(extension, sizeof extension, path);
    format_text(reason, sizeof reason, "no encoder for %s", extension);
    say("save", path, reason);
}

static void say_save_failed(Span path, i32 result) {
    char reason[160];
    i32 write = result / SAVE_WRITE_CODE_SCALE;
    const char *system_words = file_error_words((FileError)(result % SAVE_WRITE_CODE_SCALE), true);
    if (write > 0 && system_words)
        format_text(reason, sizeof reason, "%s", system_words);
    else if (write > 0 && write < (i32)(sizeof write_reasons / sizeof *write_reasons) && write_reasons[write][0])
        format_text(reason, sizeof reason, "%s", write_reasons[write]);
    else
        format_text(reason, sizeof reason, "the encoder failed (%d)", result);
    say("save", path, reason);
}

// The file keeps no transparency: the user learns what it holds instead.
static void say_flattened(Span path) {
    char text[MESSAGE_CAPACITY];
    Span name = file_name_of_path(path);
    i64 n = format_text(text, sizeof text, "Saved %.*s: transparency was flattened over %s", (int)name.length,
                        name.pointer, g_settings.jpeg_over_colour2 ? "colour 2" : "white");
    show_document_message(Span{n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, text});
}

// ---------------------------------------------------------------- opening

bool queue_open_file(Span path) {
    if (queue_import(IMPORT_OPEN, path)) return true;
    report_open_failed(path, OPEN_NO_MEMORY);
    return false;
}

// The chooser comes after the prompt: the picture may go before a new one is chosen.
static void open_chosen(Span path) { queue_open_file(path); }

static void open_through_dialog(Span) { ask_for_file_to_open(open_chosen); }

static void open_path(Span path) { queue_open_file(path); }

void open_file_clicked(u32) { unless_changes_unsaved(open_through_dialog, Span{0, ""}); }

void open_file_shortcut(void) { open_file_clicked(0); }

void open_command_line_file(Span path) {
    // A picture brought back with unsaved changes is not dropped unasked.
    if (path.length > 0) unless_changes_unsaved(open_path, path);
}

void reload_clicked(u32) {
    if (g_document.path.length > 0) unless_changes_unsaved(open_path, strbuf_span(&g_document.path));
}

void new_document_clicked(u32) { open_new_picture_popup(); }

void new_document_shortcut(void) { new_document_clicked(0); }

// The lines start under the top padding, one bold line each; the pointer must
// lie between the side paddings, as the highlight of the drawn line does.
static i64 recent_line_under_pointer(const UiNode *node) {
    i64 x = interaction.pointer_window[0], y = interaction.pointer_window[1];
    i64 top = node->y + node->padding[SIDE_TOP], line = font_bold.line_height;
    bool across = x >= node->x + node->padding[SIDE_LEFT] && x < node->x + node->w - node->padding[SIDE_RIGHT];
    if (!across || line <= 0 || y < top) return -1;
    i64 index = (y - top) / line;
    return index < recent_file_count() ? index : -1;
}

void recent_file_clicked(u32 n) {
    if (n == 0 || n >= ui_node_count()) return;
    i64 line = recent_line_under_pointer(ui_node(n));
    if (line < 0) mark_node_dirty(n);
    else unless_changes_unsaved(open_path, recent_file_path(line));
}

// ---------------------------------------------------------------- saving

bool save_file_reporting(CodecRef encoder, Span path, bool add_to_recent) {
    // The path may be the document's own, which changes below.
    Span parts[] = {path, Span{0, nullptr}};
    Span own = join_path(frame_arena(), parts);
    if (!own.pointer) return false;
    commit_floating_selection();
    save_set_flatten_background(g_settings.jpeg_over_colour2 ? color_to_pixel(g_colours.colour2) : SAVE_FLATTEN_WHITE);
    i32 result = save_canvas_answering(encoder, own);
    if (result != 0) {
        say_save_failed(own, result);
        return false;
    }
    bool flattened = save_take_flattened();
    set_document_path(own);
    if (add_to_recent) {
        ensure_cache_directory();
        add_recent_file(own);
    }
    // What is on disk is now the canvas.
    if (canvas_set_modified(&g_paint_document.canvas, false)) sync_not_saved_warning();
    refresh_title();
    close_open_popup();
    if (flattened) say_flattened(own);
    return true;
}

static CodecRef png_encoder(void) { return find_encoder(SPAN_LITERAL("png")); }

// The save whose chooser or replace question is up: its encoder and the path
// it writes. A chooser or question in the window answers after the command
// returned, so they wait here.
static CodecRef chosen_encoder;
static StrBuf asked_path;
static bool saved;
// What goes on once a save the window's chooser took over is on disk; every
// save command starts without it, so a cancelled chooser leaves nothing behind.
static void (*after_save)(void);

static void save_asked(void) {
    saved = save_file_reporting(chosen_encoder, strbuf_span(&asked_path), true);
    void (*then)(void) = after_save;
    after_save = nullptr;
    if (saved && then) then();
}

static void replace_answered(bool yes) {
    if (yes) save_asked();
}

// A name the program changed was not the one the chooser asked about: an
// existing file under it is replaced only when the user says so, in the
// dialog programs or else in the window.
static void save_when_allowed(Span chosen, Span path, CodecRef encoder) {
    if (!asked_path.data) asked_path = strbuf_create(PATH_MAX_BYTES);
    asked_path.length = 0;
    strbuf_append_span(&asked_path, path);
    chosen_encoder = encoder;
    if (!asked_path.data) return;
    bool changed = chosen.length != path.length || memcmp(chosen.pointer, path.pointer, (size_t)path.length) != 0;
    if (!changed || !platform_file_exists(path)) {
        save_asked();
        return;
    }
    char question[MESSAGE_CAPACITY];
    Span name = file_name_of_path(path);
    i64 n = format_text(question, sizeof question, "%.*s already exists. Replace it?", (int)name.length, name.pointer);
    Span words = {n < MESSAGE_CAPACITY ? n : MESSAGE_CAPACITY - 1, question};
    i32 answer = ask_yes_no(words);
    if (answer == DIALOG_YES) save_asked();
    else if (answer == DIALOG_NO_CHOOSER)
        ask_in_window(words, SPAN_LITERAL("Replace"), SPAN_LITERAL("Cancel"), replace_answered);
}

static void save_chosen_with_encoder(Span chosen) {
    const PluginEncoder *e = encoder_at(chosen_encoder);
    if (!e) return;
    Span path = path_in_format(frame_arena(), chosen, Span{(i64)e->extension_length, e->extension}, true);
    if (path.pointer) save_when_allowed(chosen, path, chosen_encoder);
}

// The save dialog for one encoder: the encoder's format decides the extension.
// True once the canvas is on disk; false too while the window's chooser is up.
static bool save_as_with(CodecRef encoder) {
    const PluginEncoder *e = encoder_at(encoder);
    if (!e) return false;
    saved = false;
    after_save = nullptr;
    chosen_encoder = encoder;
    ask_for_file_to_save(Span{(i64)e->extension_length, e->extension}, false, save_chosen_with_encoder);
    return saved;
}

static void say_no_png_encoder(void) { say_no_encoder(SPAN_LITERAL("pellimo_image.png")); }

// Any format a plug-in writes: the typed extension chooses; none, or one no
// encoder writes, means PNG with .png appended.
static void save_chosen_in_typed_format(Span chosen) {
    CodecRef encoder = encoder_for_extension(path_extension(chosen));
    Span path = chosen;
    if (encoder.plugin == 0) {
        encoder = png_encoder();
        path = path_in_format(frame_arena(), chosen, SPAN_LITERAL("png"), false);
    }
    if (encoder.plugin == 0) say_no_png_encoder();
    else if (path.pointer) save_when_allowed(chosen, path, encoder);
}

// The save dialog for every format a plug-in writes, PNG proposed. True once
// the canvas is on disk; false too while the window's chooser is up.
static bool save_as_any_format(void) {
    saved = false;
    after_save = nullptr;
    ask_for_file_to_save(SPAN_LITERAL("png"), true, save_chosen_in_typed_format);
    return saved;
}

// GIF keeps 256 colours at most: writing over one would quietly lose the
// colours painted since, so the picture goes to a lossless format instead.
static bool overwrite_keeps_picture(Span extension) { return !same_format(extension, SPAN_LITERAL("gif")); }

static bool save_overwrite(void) {
    after_save = nullptr;
    Span path = strbuf_span(&g_document.path);
    if (path.length == 0) return false;
    Span extension = path_extension(path);
    CodecRef encoder = encoder_for_extension(extension);
    if (encoder.plugin != 0 && overwrite_keeps_picture(extension)) return save_file_reporting(encoder, path, false);
    if (png_encoder().plugin != 0) return save_as_any_format();
    say_no_encoder(path);
    return false;
}

void save_overwrite_clicked(u32) { save_overwrite(); }

static bool has_file(void *, const UiNode *) { return g_document.path.length > 0; }
static bool has_unsaved_file(void *, const UiNode *) { return g_document.path.length > 0 && g_canvas.modified; }

void register_file_buttons(void) {
    ui_register_enabled_rule(ElementId::BUTTON_OPEN_RELOAD, has_file, nullptr);
    ui_register_enabled_rule(ElementId::BUTTON_SAVE_OVERWRITE, has_unsaved_file, nullptr);
}


void save_export_clicked(u32 n) {
    if (n == 0 || n >= ui_node_count()) return;
    u32 value = (u32)ui_node(n)->value;
    save_as_with(CodecRef{(u8)(value & 0xff), (u8)((value >> 8) & 0xff)});
}

bool save_document(void) {
    if (g_document.path.length > 0) return save_overwrite();
    if (png_encoder().plugin != 0) return save_as_any_format();
    say_no_png_encoder();
    return false;
}

bool save_document_then(void (*then)(void)) {
    bool done = save_document();
    if (!done && file_chooser_shown()) after_save = then;
    return done;
}

void save_shortcut(void) { save_document(); }

void save_as_shortcut(void) { save_as_any_format(); }
