// The JPEG quality field of the File menu.
#include "app/codec_options.h"

#include "plugin/plugin_host.h"
#include "app/canvas_controller.h"
#include "foundation/log.h"
#include "ui/node.h"
#include "ui/ui_hooks.h"

// The quality itself is not kept here: typed text and wheel steps go to the plug-in host's option,
// and the field's text is read back from it.
static const Span QUALITY = SPAN_LITERAL("jpeg_quality");

// Digits with spaces around them; -1 for anything else.
static i64 parse_number(Span text) {
    i64 i = 0, n = text.length, value = 0, digits = 0;
    while (i < n && text.pointer[i] == ' ') i++;
    // Six digits at most keep the value far from overflow; a seventh stops the loop short of the
    // end, so the text gives -1, as "8 5" does, while " 85 " gives 85.
    for (; i < n && text.pointer[i] >= '0' && text.pointer[i] <= '9' && digits < 6; i++, digits++)
        value = value * 10 + (text.pointer[i] - '0');
    while (i < n && text.pointer[i] == ' ') i++;
    return digits > 0 && i == n ? value : -1;
}

bool codec_option_input(u8 element_id, Span text) {
    if (element_id != ElementId::INPUT_JPEG_QUALITY) return false;
    host_set_option(QUALITY, parse_number(text));  // refused out of 1 to 100
    return true;
}

void step_jpeg_quality(i32 step) {
    // Only the sign of step counts. At 100 a step up asks for 101, which the host refuses, so
    // nothing is repainted.
    i64 quality = host_option(QUALITY) + (step > 0 ? 1 : step < 0 ? -1 : 0);
    if (host_set_option(QUALITY, quality)) mark_element_dirty(ElementId::INPUT_JPEG_QUALITY);
}

static i64 quality_text(void *, char *buffer, i64 capacity) {
    return format_text(buffer, capacity, "%lld", (long long)host_option(QUALITY));
}

void register_codec_options(void) { ui_register_input_value(ElementId::INPUT_JPEG_QUALITY, quality_text, nullptr); }
