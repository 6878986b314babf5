// The FILE_NAME read-out and the failure messages that borrow it. A message
// needs no node of its own: it replaces the name for a while.
#include "app/document_message.h"

#include "app/document.h"
#include "foundation/log.h"
#include "app/canvas_controller.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "paint/canvas.h"
#include "platform/platform.h"

// Longer texts are cut so that the top bar keeps room for its other read-outs.
enum : i64 { READOUT_LIMIT = 160 };

static bool g_message_shown;
static i64 g_message_shown_us;
static u64 g_generation_then;  // the canvas's when the message came

// Cut at a character boundary: a UTF-8 continuation byte never starts the rest.
static Span shortened(Span text) {
    if (text.length <= READOUT_LIMIT) return text;
    i64 n = READOUT_LIMIT;
    while (n > 0 && ((u8)text.pointer[n] & 0xC0) == 0x80) n--;
    return Span{n, text.pointer};
}

static void set_readout(Span text) {
    const UiNode *node = ui_find_node(ElementId::FILE_NAME);
    if (!node) return;
    text = shortened(text);
    if (!node->text) ui_node_text_ensure(ui_find(ElementId::FILE_NAME), text);
    else ui_text_set(node->text, text);
    // The read-out's width changes, and with it the places of its neighbours.
    ui_request_layout();
    mark_whole_window_dirty();
}

void show_document_name(void) {
    if (g_message_shown) return;
    set_readout(document_shown_name());
}

void show_document_message(Span text) {
    log_message("%.*s\n", (int)text.length, text.pointer);
    g_message_shown = true;
    g_message_shown_us = platform_microseconds();
    g_generation_then = g_canvas.generation;
    set_readout(text);
}

i64 follow_document_message(i64 now_us) {
    if (!g_message_shown || g_canvas.generation == g_generation_then) return -1;
    i64 due = g_message_shown_us + DOCUMENT_MESSAGE_US;
    if (now_us < due) return due;
    dismiss_document_message();
    return -1;
}

void dismiss_document_message(void) {
    if (!g_message_shown) return;
    g_message_shown = false;
    show_document_name();
}

