// The New pop-up's fields keep what was typed (-1 for a text that is no
// number) so that a wrong size can be shown and mended, not silently clamped.
#include "app/new_picture.h"

#include "app/actions.h"
#include "app/canvas_clipboard.h"
#include "app/canvas_controller.h"
#include "app/document.h"
#include "app/document_message.h"
#include "app/image_commands.h"
#include "app/save_prompt.h"
#include "foundation/image.h"
#include "foundation/log.h"
#include "plugin/plugin_host.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/text_field.h"
#include "ui/ui_hooks.h"

namespace {

// Keeps the size and background chosen in the New pop-up and starts the picture from them. Opening
// fills the panel with the last size used and the size of the clipboard's picture, typing and
// clicks change it, and accept_new_picture checks it, closes the pop-up and passes
// start_new_picture to unless_changes_unsaved. start_new_picture takes its values from the shared
// panel and not from its argument, so the panel must not change between accepting and starting.
enum : i64 { FIRST_WIDTH = 800, FIRST_HEIGHT = 600, MESSAGE_ROOM = 160 };

struct NewPicturePanel {
    i64 width, height;  // as typed; -1 when the text is no number
    bool transparent;
    i64 clipboard_width, clipboard_height;  // 0 when the clipboard holds no picture
};

// Opening the pop-up resets the sizes but not transparent, so that choice carries over to the next
// time.
NewPicturePanel panel = {FIRST_WIDTH, FIRST_HEIGHT, false, 0, 0};
// The size the next pop-up starts with: the last one a picture was made in.
i64 last_width = FIRST_WIDTH, last_height = FIRST_HEIGHT;

void mark_fields(void) {
    mark_element_dirty(ElementId::INPUT_NEW_WIDTH);
    mark_element_dirty(ElementId::INPUT_NEW_HEIGHT);
}

// The clipboard is read once, as the pop-up opens: its button is shown with
// the picture's size only when there is one.
void look_at_clipboard(void) {
    Image picture = {};
    panel.clipboard_width = panel.clipboard_height = 0;
    // The whole picture is fetched just to learn its size, and is freed again here.
    if (clipboard_picture(&picture)) {
        panel.clipboard_width = picture.width;
        panel.clipboard_height = picture.height;
        free_image(&picture);
    }
    u32 button = ui_find(ElementId::BUTTON_NEW_FROM_CLIPBOARD);
    if (!button) return;
    if (panel.clipboard_width > 0) {
        char text[64];
        i64 n = format_text(text, sizeof text, "Clipboard size (%lld x %lld)", (long long)panel.clipboard_width,
                            (long long)panel.clipboard_height);
        ui_node_text_ensure(button, SPAN_LITERAL("Clipboard size (65535 x 65535)"));
        if (ui_node(button)->text) ui_text_set(ui_node(button)->text, Span{n, text});
    }
    ui_set_node_hidden(button, panel.clipboard_width == 0);
}

void start_new_picture(Span) {
    i32 result = new_document(panel.width, panel.height, panel.transparent);
    if (result != 0) {
        show_document_message(SPAN_LITERAL("Could not start a new picture: not enough memory"));
        return;
    }
    // Remembered after success alone: a cancelled or failed size is not proposed by the next
    // pop-up.
    last_width = panel.width;
    last_height = panel.height;
    log_message("new picture %lld x %lld%s\n", (long long)panel.width, (long long)panel.height,
                panel.transparent ? ", transparent" : "");
}

i64 field_text(i64 value, char *b, i64 n) {
    if (value < 0) return format_text(b, n, "?");
    return format_text(b, n, "%lld", (long long)value);
}
i64 width_text(void *, char *b, i64 n) { return field_text(panel.width, b, n); }
i64 height_text(void *, char *b, i64 n) { return field_text(panel.height, b, n); }
bool transparent_on(void *, const UiNode *) { return panel.transparent; }

}  // namespace

bool new_picture_popup_open(void) { return popup_shown(ElementId::NEW_POPUP); }

bool is_new_picture_field(u8 element_id) {
    return element_id == ElementId::INPUT_NEW_WIDTH || element_id == ElementId::INPUT_NEW_HEIGHT;
}

void open_new_picture_popup(void) {
    // An accepted size may still be waiting behind the save prompt; opening now would overwrite it
    // with the last size before start_new_picture reads it.
    if (save_prompt_shown()) return;
    panel.width = last_width;
    panel.height = last_height;
    // Comes before the pop-up is shown, so that the clipboard button already has its label or is
    // hidden.
    look_at_clipboard();
    show_popup(ElementId::NEW_POPUP, true);
    u32 field = ui_find(ElementId::INPUT_NEW_WIDTH);
    if (field) focus_text_field(field, 0);
    mark_fields();
}

// Takes the text without a range check: an empty or half-typed field is stored, as -1 when it is
// no number, and is judged in accept_new_picture.
bool new_picture_input(u8 element_id, Span text) {
    if (!is_new_picture_field(element_id)) return false;
    (element_id == ElementId::INPUT_NEW_WIDTH ? panel.width : panel.height) = parse_size_field(text);
    return true;
}

void accept_new_picture(void) {
    if (interaction.focused_field) ui_set_focused_field(0);
    mark_fields();
    if (!image_size_allowed(panel.width, panel.height)) {
        char text[MESSAGE_ROOM];
        i64 n = format_text(text, sizeof text,
                            "Could not start a new picture: width and height go from 1 to %d, and %lld pixels at most",
                            (int)IMAGE_MAX_SIDE, (long long)IMAGE_MAX_PIXELS);
        show_document_message(Span{n, text});
        return;
    }
    show_popup(ElementId::NEW_POPUP, false);
    unless_changes_unsaved(start_new_picture, Span{0, ""});
}

// The typed sizes are left in the panel; the next opening overwrites them with the last size used.
void cancel_new_picture(void) {
    if (interaction.focused_field) ui_set_focused_field(0);
    show_popup(ElementId::NEW_POPUP, false);
}

void new_picture_clicked(u8 element_id) {
    switch (element_id) {
    case ElementId::BUTTON_NEW_FROM_CLIPBOARD:
        // Without a clipboard picture the sizes are 0, which must not replace the typed ones.
        if (panel.clipboard_width <= 0) break;
        // The clipboard's size just fills the fields; no picture is started until Create, where it
        // is checked like a typed one.
        panel.width = panel.clipboard_width;
        panel.height = panel.clipboard_height;
        mark_fields();
        break;
    case ElementId::TOGGLE_NEW_TRANSPARENT:
        panel.transparent = !panel.transparent;
        mark_element_dirty(ElementId::TOGGLE_NEW_TRANSPARENT);
        break;
    case ElementId::BUTTON_NEW_CREATE: accept_new_picture(); break;
    case ElementId::BUTTON_NEW_CANCEL: cancel_new_picture(); break;
    default: break;
    }
}

void register_new_picture_panel(void) {
    ui_register_input_value(ElementId::INPUT_NEW_WIDTH, width_text, nullptr);
    ui_register_input_value(ElementId::INPUT_NEW_HEIGHT, height_text, nullptr);
    ui_register_active_rule(ElementId::TOGGLE_NEW_TRANSPARENT, transparent_on, nullptr);
}
