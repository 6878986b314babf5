// The text an input field shows without the focus, from the value text the
// layer above registered, and the class painter that hands the drawing to the field.
#include "ui/text_field.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

i64 format_input_value(u8 element_id, char *buffer, i64 capacity) {
    if (capacity > 0) buffer[0] = 0;
    if (element_id >= ElementId::COUNT) return 0;
    const UiHookSlot<UiValueText> &value = ui_hooks()->input_values[element_id];
    if (!value.call) return 0;
    i64 length = value.call(value.user, buffer, capacity);
    return length < capacity ? length : capacity > 0 ? capacity - 1 : 0;
}

// The field's look, focused or not, belongs with the editor whose caret
// positions it has to match.
void draw_input_field(u32 index, const UiNode *node, Rect clip) { draw_text_field(index, node, clip); }
