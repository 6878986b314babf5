// File names and formats as the save commands see them: an extension names a
// format whatever its case, and a format has one spelling that its encoder
// uses ("jpeg" and "JPG" are both jpg).
#pragma once
#include "foundation/memory.h"
#include "plugin/plugin_host.h"

// The encoder and decoder of an extension in any case or spelling; plugin 0 when none.
CodecRef encoder_for_extension(Span extension);
CodecRef decoder_for_extension(Span extension);
// Whether two extensions name the same format.
bool same_format(Span a, Span b);

// The path a save in the format writes: the chosen one when its extension is
// the format's in any case; with replace_known, a known format's extension
// replaced by the format's; otherwise the format's appended (a trailing dot
// serves as the dot). In the arena.
Span path_in_format(Arena *arena, Span chosen, Span format_extension, bool replace_known);
// The name the save dialog proposes for the document in the format: its base
// name (or "pellimo_image") with its own extension when that is the format's,
// else the format's, upper case when the document's extension was.
Span proposed_name_in_format(Arena *arena, Span base_name, Span document_extension, Span format_extension);
