// The unsaved-changes prompt. The action waits in a record of its own with a
// copy of its path, because the path may live in a recent-file entry or in
// the document, both of which the answer can change.
#include "app/save_prompt.h"

#include "app/actions.h"
#include "app/app_state.h"
#include "app/canvas_controller.h"
#include "app/document.h"
#include "app/file_chooser.h"
#include "app/file_commands.h"
#include "foundation/log.h"
#include "paint/paint_document.h"
#include "platform/paths.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"

namespace {

struct PendingDrop {
    DropAction action;
    StrBuf path;
};

PendingDrop pending;
// The action of a prompt whose Save went to the window's chooser: it goes on
// once that save is on disk, with the path kept in pending.path.
DropAction after_chooser_save;

enum : i64 { PROMPT_TEXT_ROOM = 96 };

u32 prompt_node(void) { return ui_find(ElementId::SAVE_PROMPT); }

void show_question(void) {
    u32 text_node = ui_find(ElementId::SAVE_PROMPT_TEXT);
    Span name = g_document.record.file_name;
    if (name.length == 0) name = SPAN_LITERAL("untitled");
    char text[PROMPT_TEXT_ROOM + 32];
    // A long name is cut, so the prompt always fits a small window.
    i64 shown = name.length > PROMPT_TEXT_ROOM - 24 ? PROMPT_TEXT_ROOM - 24 : name.length;
    i64 n = format_text(text, sizeof text, "Save changes to %.*s%s?", (int)shown, name.pointer,
                        shown < name.length ? "..." : "");
    if (text_node) {
        ui_node_text_ensure(text_node, Span{n, text});
        if (ui_node(text_node)->text) ui_text_set(ui_node(text_node)->text, Span{n, text});
    }
    log_message("prompt: %.*s\n", (int)n, text);
}

void set_shown(bool shown) {
    u32 node = prompt_node();
    if (!node) return;
    ui_set_node_hidden(node, !shown);
    ui_request_layout();
    mark_whole_window_dirty();
}

void finish(const char *answer, bool go_on) {
    log_message("prompt answered: %s\n", answer);
    DropAction action = pending.action;
    pending.action = nullptr;
    set_shown(false);
    // The press that answered must not start anything on what lies under the prompt.
    ui_cancel_press();
    if (go_on && action) action(strbuf_span(&pending.path));
}

void go_on_after_save(void) {
    DropAction action = after_chooser_save;
    after_chooser_save = nullptr;
    log_message("prompt: saved through the chooser\n");
    if (action) action(strbuf_span(&pending.path));
}

}  // namespace

bool save_prompt_shown(void) { return pending.action != nullptr; }

void unless_changes_unsaved(DropAction action, Span path) {
    if (save_prompt_shown()) return;
    if (!g_canvas.modified || !prompt_node()) {
        action(path);
        return;
    }
    // The path may point into the buffer it is copied to on a second use.
    Span parts[] = {path, Span{0, nullptr}};
    strbuf_set_span(&pending.path, join_path(frame_arena(), parts));
    pending.action = action;
    close_open_popup();
    if (interaction.focused_field) ui_set_focused_field(0);
    show_question();
    set_shown(true);
}

bool save_prompt_lets_through(u32 node) {
    if (!save_prompt_shown()) return true;
    u32 prompt = prompt_node();
    for (u32 n = node; n != 0 && n < ui_node_count(); n = ui_node(n)->parent)
        if (n == prompt) return true;
    return false;
}

void save_prompt_clicked(u8 element_id) {
    if (!save_prompt_shown()) return;
    switch (element_id) {
    case ElementId::BUTTON_PROMPT_SAVE: {
        // The prompt goes first, so a save dialog has the window to itself.
        set_shown(false);
        bool saved = save_document_then(go_on_after_save);
        if (!saved && file_chooser_shown()) {
            after_chooser_save = pending.action;
            finish("save in the chooser", false);
            break;
        }
        finish(saved ? "save" : "save failed", saved);
        break;
    }
    case ElementId::BUTTON_PROMPT_DISCARD:
        // Closing without saving leaves nothing to recover at the next start.
        g_app.changes_dropped = true;
        finish("discard", true);
        if (g_app.running) g_app.changes_dropped = false;
        break;
    case ElementId::BUTTON_PROMPT_CANCEL: finish("cancel", false); break;
    default: break;
    }
}

void save_prompt_key(const InputEvent *e) {
    if (e->key.state != KEY_PRESSED) return;
    switch (e->key.key) {
    case KEY_ENTER: save_prompt_clicked(ElementId::BUTTON_PROMPT_SAVE); break;
    case KEY_ESC: save_prompt_clicked(ElementId::BUTTON_PROMPT_CANCEL); break;
    case KEY_D: save_prompt_clicked(ElementId::BUTTON_PROMPT_DISCARD); break;
    case KEY_N:
        if (input_held(INPUT_ALT)) save_prompt_clicked(ElementId::BUTTON_PROMPT_DISCARD);
        break;
    default: break;
    }
}
