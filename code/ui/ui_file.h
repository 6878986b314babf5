// The reader of config/ui.txt: tab-indented node lines of Wss pairs, one node
// per line, appended to the node array in document order.
#pragma once
#include "foundation/types.h"
#include "node.h"

// Appends one node per node line of the file to the node array, which must
// already exist. The bytes are changed: text escapes are resolved in place.
// Returns the number of nodes appended.
i64 ui_file_parse(char *bytes, i64 length);

// Applies one key (with its value when present) to a node: the key table of
// the file format. Unknown keys are ignored. value may be resolved in place.
void ui_apply_key(UiNode *node, Span key, char *value, i64 value_length, bool has_value);

// The number syntax of `value`, `w` and `h`: optional '-', digits with '_'
// skipped, stopping at anything else; wraps to 32 bits.
i32 ui_parse_integer(Span text);
// `margin` and `padding`: runs of the letters u d l r choose sides, numbers set them.
void ui_parse_sides(Span text, u16 sides[4]);
// \n, \\ and \" in place; returns the new length.
i64 ui_resolve_escapes(char *text, i64 length);
