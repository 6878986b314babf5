// Running the file dialogs. The dialog is modal inside a click or a key
// press, and the input handler drops every event while it is up.
#include "app/file_dialogs.h"

#include <cstring>

#include "app/app_state.h"
#include "app/document.h"
#include "app/document_message.h"
#include "app/file_commands_names.h"
#include "foundation/log.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin/plugin_host.h"
#include "ui/input_state.h"

// The dialog may hand back many names; room for them all.
enum : i64 { DIALOG_OUTPUT_BYTES = 4 << 20, EXTENSION_LIST_BYTES = 4096 };

struct ExtensionList {
    char *bytes;  // NUL after each extension, then an empty one
    i64 used;
};

static bool listed(const ExtensionList *list, Span extension) {
    for (const char *e = list->bytes; *e; e += strlen(e) + 1)
        if ((i64)strlen(e) == extension.length && memcmp(e, extension.pointer, (size_t)extension.length) == 0)
            return true;
    return false;
}

// Each extension once, in the order first offered; anything that cannot be a
// NUL-separated entry is left out.
static void add_extension(ExtensionList *list, Span extension) {
    if (extension.length <= 0 || !extension.pointer || memchr(extension.pointer, 0, (size_t)extension.length)) return;
    if (list->used + extension.length + 2 > EXTENSION_LIST_BYTES || listed(list, extension)) return;
    memcpy(list->bytes + list->used, extension.pointer, (size_t)extension.length);
    list->used += extension.length;
    list->bytes[list->used++] = 0;
    list->bytes[list->used] = 0;
}

static bool list_create(ExtensionList *list) {
    list->bytes = (char *)arena_alloc(frame_arena(), EXTENSION_LIST_BYTES);
    list->used = 0;
    if (list->bytes) list->bytes[0] = 0;
    return list->bytes != nullptr;
}

// Plug-in and codec order, as the codec choice walks them.
static void add_codec_extensions(ExtensionList *list, bool decoders) {
    i64 plugins = plugin_list() ? plugin_list()->length : 0;
    for (i64 p = 1; p < plugins && p <= PLUGIN_MAX_COUNT; p++) {
        for (i32 i = 0; i < PLUGIN_MAX_CODECS; i++) {
            CodecRef ref = {(u8)p, (u8)i};
            if (decoders) {
                const PluginDecoder *d = decoder_at(ref);
                if (!d) break;
                add_extension(list, Span{(i64)d->extension_length, d->extension});
            } else {
                const PluginEncoder *e = encoder_at(ref);
                if (!e) break;
                add_extension(list, Span{(i64)e->extension_length, e->extension});
            }
        }
    }
}

// Keys and buttons let go while the dialog was up never reported their
// release; without this CTRL of CTRL+O would stay held after the dialog.
static void forget_held_input(void) {
    input_forget_held();
}

static void run_dialog(DialogRequest *request, FileChosen chosen) {
    char *output = (char *)mem_alloc(DIALOG_OUTPUT_BYTES);
    if (!output) {
        show_document_message(SPAN_LITERAL("Could not show the file dialog: not enough memory"));
        return;
    }
    request->capacity = DIALOG_OUTPUT_BYTES;
    request->output = output;
    request->output_capacity = DIALOG_OUTPUT_BYTES;
    output[0] = output[1] = 0;
    ui_set_file_dialog_open(true);
    i32 result = platform_file_dialog(g_app.main_window, request);
    ui_set_file_dialog_open(false);
    // Without a chooser of the system's nothing took the input away.
    if (result != DIALOG_NO_CHOOSER) forget_held_input();
    // The first name is the one; the list is NUL-terminated however the dialog ended.
    output[DIALOG_OUTPUT_BYTES - 1] = 0;
    Span first = span_from_cstr(output);
    Span parts[] = {first, Span{0, nullptr}};
    Span path = result == DIALOG_OK && first.length ? join_path(frame_arena(), parts) : Span{0, nullptr};
    mem_free(output);
    if (result == DIALOG_NO_CHOOSER) {
        if (!show_file_chooser(request->save, request->initial_directory, request->initial_name, request->extensions,
                               chosen))
            show_document_message(SPAN_LITERAL("Could not show the file dialog"));
        return;
    }
    if (result != DIALOG_OK) show_document_message(SPAN_LITERAL("Could not show the file dialog"));
    if (path.pointer) chosen(path);
}

i32 ask_yes_no(Span question) {
    ui_set_file_dialog_open(true);
    i32 answer = platform_ask(g_app.main_window, question);
    ui_set_file_dialog_open(false);
    forget_held_input();
    return answer;
}

void ask_for_file_to_open(FileChosen chosen) {
    ExtensionList list;
    if (!list_create(&list)) return;
    add_codec_extensions(&list, true);
    DialogRequest request = {};
    request.save = false;
    request.initial_directory = g_document.record.directory;
    request.initial_name = g_document.record.file_name;
    request.extensions = list.bytes;
    run_dialog(&request, chosen);
}

void ask_for_file_to_save(Span extension, bool every_encoder, FileChosen chosen) {
    ExtensionList list;
    if (!list_create(&list)) return;
    add_extension(&list, extension);
    if (every_encoder) add_codec_extensions(&list, false);
    DialogRequest request = {};
    request.save = true;
    request.initial_directory = g_document.record.directory;
    request.initial_name =
        proposed_name_in_format(frame_arena(), g_document.record.base_name, g_document.record.extension, extension);
    request.extensions = list.bytes;
    run_dialog(&request, chosen);
}
