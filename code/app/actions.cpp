// Per-widget actions. Widgets so far only show hover and press, which the
// input handler repaints; their actions arrive with the tools and documents.
#include "actions.h"

void element_event(u32, const InputEvent *) {}
