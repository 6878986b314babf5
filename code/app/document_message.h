// The FILE_NAME read-out: the document's file name, or for a moment a line
// saying why an open or save failed. The same line goes to standard output.
#pragma once
#include "foundation/types.h"

// The read-out shows the document's file name, or "untitled" without one,
// unless a message is up.
void show_document_name(void);
// The message takes the read-out's place until dismiss_document_message.
void show_document_message(Span text);
// The next action of the user: a message that is up goes, the name returns.
void dismiss_document_message(void);
