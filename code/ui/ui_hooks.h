// What the layer above the interface fills in once at start-up: the painters,
// active states, field values and read-out texts that show its own state. The
// interface draws boxes, labels and hover looks itself and asks these hooks for
// the rest; an empty slot means "nothing of the layer above to show".
#pragma once
#include "foundation/memory.h"
#include "ui/layout.h"
#include "ui/node.h"

// Every hook gets back the user pointer it was registered with.
typedef void (*UiPainter)(void *user, u32 index, const UiNode *node, Rect clip);
typedef bool (*UiActiveRule)(void *user, const UiNode *node);
// Writes the text into buffer and returns its length (format_text's rules).
typedef i64 (*UiValueText)(void *user, char *buffer, i64 capacity);
// Appends the read-out to text; false when there is nothing to show.
typedef bool (*UiReadoutText)(void *user, StrBuf *text);
typedef u32 (*UiPixelSource)(void *user);
// The content size of a leaf the layer above measures; false for any other node.
typedef bool (*UiContentSize)(void *user, const UiNode *node, LayoutSize *size);

template <typename Hook> struct UiHookSlot {
    Hook call;  // null: not registered
    void *user;
};

struct UiHooks {
    UiHookSlot<UiPainter> class_painters[NodeClass::COUNT];  // classes whose look is the layer above's
    UiHookSlot<UiPainter> decorations[ElementId::COUNT];     // drawn over the class's look
    UiHookSlot<UiActiveRule> active_rules[ElementId::COUNT];
    UiHookSlot<UiActiveRule> enabled_rules[ElementId::COUNT];  // false: the element cannot act now
    UiHookSlot<UiValueText> input_values[ElementId::COUNT];  // an unfocused INPUT field's text
    UiHookSlot<UiReadoutText> readouts[TOOLTIP_KIND_TEXT];   // tooltip kinds COLOR_PICK to SWATCH
    UiHookSlot<UiPixelSource> pick_preview;                  // the colour-pick tooltip's square
    UiHookSlot<UiContentSize> content_size;
};

// Ids and kinds out of range are ignored; a second registration replaces the first.
void ui_register_class_painter(u8 node_class, UiPainter painter, void *user);
void ui_register_decoration(u8 element_id, UiPainter painter, void *user);
void ui_register_active_rule(u8 element_id, UiActiveRule rule, void *user);
void ui_register_enabled_rule(u8 element_id, UiActiveRule rule, void *user);
void ui_register_input_value(u8 element_id, UiValueText text, void *user);
void ui_register_readout(u8 tooltip_kind, UiReadoutText text, void *user);
void ui_register_pick_preview(UiPixelSource pixel, void *user);
void ui_register_content_size(UiContentSize measure, void *user);
// Empties the table: the interface alone, as its own tests see it.
void ui_hooks_clear(void);

const UiHooks *ui_hooks(void);
