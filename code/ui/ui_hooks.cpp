// The registration table of the layer above. It is filled at start-up and
// only read afterwards, so it stays apart from the interface state that a
// fresh record replaces.
#include "ui/ui_hooks.h"

static UiHooks g_hooks;

const UiHooks *ui_hooks(void) { return &g_hooks; }

void ui_hooks_clear(void) { g_hooks = UiHooks{}; }

void ui_register_class_painter(u8 node_class, UiPainter painter, void *user) {
    if (node_class < NodeClass::COUNT) g_hooks.class_painters[node_class] = {painter, user};
}

void ui_register_decoration(u8 element_id, UiPainter painter, void *user) {
    if (element_id < ElementId::COUNT) g_hooks.decorations[element_id] = {painter, user};
}

void ui_register_active_rule(u8 element_id, UiActiveRule rule, void *user) {
    if (element_id < ElementId::COUNT) g_hooks.active_rules[element_id] = {rule, user};
}

void ui_register_enabled_rule(u8 element_id, UiActiveRule rule, void *user) {
    if (element_id < ElementId::COUNT) g_hooks.enabled_rules[element_id] = {rule, user};
}

void ui_register_input_value(u8 element_id, UiValueText text, void *user) {
    if (element_id < ElementId::COUNT) g_hooks.input_values[element_id] = {text, user};
}

void ui_register_readout(u8 tooltip_kind, UiReadoutText text, void *user) {
    if (tooltip_kind > TOOLTIP_KIND_NONE && tooltip_kind < TOOLTIP_KIND_TEXT)
        g_hooks.readouts[tooltip_kind] = {text, user};
}

void ui_register_pick_preview(UiPixelSource pixel, void *user) { g_hooks.pick_preview = {pixel, user}; }

void ui_register_content_size(UiContentSize measure, void *user) { g_hooks.content_size = {measure, user}; }
