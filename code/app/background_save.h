// A save that may take seconds (a large PNG) without freezing the window.
#pragma once
#include "plugin/plugin_host.h"

// Encodes a copy of the canvas with encoder and writes it to path on a
// worker thread. Meanwhile the window is repainted and answers the window
// manager, input is dropped (nothing can change the picture being written,
// and no key cancels a save that has started), the pointer is busy and the
// top bar says "Saving NAME..." once the save takes a moment. The result is
// save_image_with_encoder's.
i32 save_canvas_answering(CodecRef encoder, Span path);
