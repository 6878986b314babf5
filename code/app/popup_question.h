// A yes-or-no question drawn in the window: the QUESTION_POPUP pop-up with a
// line of text and two buttons whose words the asker chooses. While it is
// shown it takes every key and click, and the rest of the window takes none;
// Enter answers yes, Esc no. Any part of the program can ask, one question
// at a time.
#pragma once
#include "platform/platform.h"

typedef void (*QuestionAnswered)(bool yes);

// Shows the question; answered runs once with the answer. False, and nothing
// shown, while another question is up or the interface has no pop-up for it.
bool ask_in_window(Span question, Span yes_words, Span no_words, QuestionAnswered answered);

bool question_shown(void);
// The text of the node of that element id, for pop-ups whose words change.
void set_node_words(u8 element_id, Span words);
// Whether node may receive input now: any node without a question, only the
// pop-up's own nodes while one is shown.
bool question_lets_through(u32 node);
// Keys while the question is shown: Enter says yes, Esc no, the rest is swallowed.
void question_key(const InputEvent *event);
// A click on one of the pop-up's buttons (by element id).
void question_clicked(u8 element_id);
