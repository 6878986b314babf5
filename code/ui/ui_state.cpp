// The single interface state record and its read-only views.
#include "ui/ui_state_write.h"

// Owns the one interface record and releases what hangs from it. The references below are bound to
// its fields, so a reset assigns a fresh value in place, and holders of a reference or pointer see
// it without asking again.
static UiState g_ui;

const Interaction &interaction = g_ui.interaction;
const bool &layout_needed = g_ui.layout_needed;
const WidgetTarget &widget_target = g_ui.widget_target;
const Rect &pending_preview_rect = g_ui.pending_preview_rect;

const UiState *ui_state(void) { return &g_ui; }
UiState *ui_state_write(void) { return &g_ui; }

static void free_texts(DynArray *texts) {
    // The strings go before the array that holds them.
    for (i64 i = 0; i < texts->length; i++) strbuf_free(dynarray_at<StrBuf>(texts, i));
    if (texts->data) dynarray_free(texts);
}

void ui_state_reset(void) {
    if (g_ui.input.changed_keys.data) dynarray_free(&g_ui.input.changed_keys);
    if (g_ui.input.changed_pointer.data) dynarray_free(&g_ui.input.changed_pointer);
    if (g_ui.tree.nodes.data) dynarray_free(&g_ui.tree.nodes);
    free_texts(&g_ui.texts);
    if (g_ui.tooltips.data) dynarray_free(&g_ui.tooltips);
    if (g_ui.tooltip.text.data) strbuf_free(&g_ui.tooltip.text);
    text_editor_free(&g_ui.editor);
    // This also sets the scale back to 0, which ui_scale reads as 1.
    g_ui = UiState{};
}
