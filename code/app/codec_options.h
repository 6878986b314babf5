// The encoders' options the File menu shows: the JPEG quality field. The
// values live in the plug-in host, which hands them to the encoders.
#pragma once
#include "foundation/types.h"

// A change of the field's text: true when the field is the quality's. A
// number from 1 to 100 becomes the quality; other text leaves it as it was.
bool codec_option_input(u8 element_id, Span text);
// The wheel over the field: one step up or down, within 1 to 100.
void step_jpeg_quality(i32 step);
void register_codec_options(void);
