// The element action handler: what each widget does with the events it receives.
#pragma once
#include "platform/platform.h"

void element_event(u32 node_index, const InputEvent *event);
