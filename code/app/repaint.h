// Once per turn: clip and merge the dirty rectangles, redraw and present them.
#pragma once
#include "platform/platform.h"

void repaint(WindowRecord *window);
