// The FILE_NAME read-out: the document's file name, or for a moment a line
// saying why an open or save failed. The same line goes to standard output.
#pragma once
#include "foundation/types.h"

// The read-out shows the document's file name, or "untitled" without one,
// unless a message is up.
void show_document_name(void);
// The message takes the read-out's place until follow_document_message sees
// it expire, or dismiss_document_message takes it away.
void show_document_message(Span text);
// A message that is up goes at once and the name returns (a progress line
// whose work is over).
void dismiss_document_message(void);
// Once a turn: a message stays until the document has changed after it and
// DOCUMENT_MESSAGE_US have passed, whichever comes later, so that it can be
// read and is still there when the user looks up from the next try. Returns
// when the loop should wake for it, or -1.
i64 follow_document_message(i64 now_us);
enum : i64 { DOCUMENT_MESSAGE_US = 8000000 };
