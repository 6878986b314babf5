// The in-window question. Its words are set each time it is asked, so that
// one pop-up serves every question.
#include "app/popup_question.h"

#include "app/actions.h"
#include "app/canvas_controller.h"
#include "foundation/log.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"

// Asks one question at a time in a pop-up of the window and gives the answer to a callback.
// ask_in_window sets the words, stores the callback in pending and shows the pop-up; Enter, Esc or
// a button click ends in answer, which hides it and runs the callback. pending is also the sign
// that a question is up, which question_lets_through uses to keep input inside the pop-up.
void set_node_words(u8 element_id, Span words) {
    u32 node = ui_find(element_id);
    if (!node) return;
    ui_node_text_ensure(node, words);
    if (ui_node(node)->text) ui_text_set(ui_node(node)->text, words);
}

namespace {

QuestionAnswered pending;

void set_shown(bool shown) {
    ui_set_node_hidden(ui_find(ElementId::QUESTION_POPUP), !shown);
    ui_request_layout();
    mark_whole_window_dirty();
}

void answer(bool yes) {
    QuestionAnswered answered = pending;
    // Cleared before the callback runs, so that the callback can itself ask the next question.
    pending = nullptr;
    log_message("question answered: %s\n", yes ? "yes" : "no");
    set_shown(false);
    // The press that answered must not start anything on what lies under the pop-up.
    ui_cancel_press();
    if (answered) answered(yes);
}

}  // namespace

bool ask_in_window(Span question, Span yes_words, Span no_words, QuestionAnswered answered) {
    if (pending || !answered || !ui_find(ElementId::QUESTION_POPUP)) return false;
    close_open_popup();
    if (interaction.focused_field) ui_set_focused_field(0);
    set_node_words(ElementId::QUESTION_TEXT, question);
    set_node_words(ElementId::BUTTON_QUESTION_YES, yes_words);
    set_node_words(ElementId::BUTTON_QUESTION_NO, no_words);
    log_message("question: %.*s\n", (int)question.length, question.pointer);
    pending = answered;
    set_shown(true);
    return true;
}

bool question_shown(void) { return pending != nullptr; }

bool question_lets_through(u32 node) {
    if (!question_shown()) return true;
    u32 popup = ui_find(ElementId::QUESTION_POPUP);
    // Climbs through the parents until it meets the pop-up or node 0, so texts and buttons nested
    // inside the pop-up count as its own.
    for (u32 n = node; n != 0 && n < ui_node_count(); n = ui_node(n)->parent)
        if (n == popup) return true;
    return false;
}

void question_key(const InputEvent *e) {
    if (e->key.state != KEY_PRESSED) return;
    if (e->key.key == KEY_ENTER) question_clicked(ElementId::BUTTON_QUESTION_YES);
    else if (e->key.key == KEY_ESC) question_clicked(ElementId::BUTTON_QUESTION_NO);
}

void question_clicked(u8 element_id) {
    if (!question_shown()) return;
    if (element_id == ElementId::BUTTON_QUESTION_YES) answer(true);
    else if (element_id == ElementId::BUTTON_QUESTION_NO) answer(false);
}
