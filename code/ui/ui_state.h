// The one record of the interface's mutable state: what the pointer and the
// keys are doing, the node tree with its texts and tooltips, the tooltip shown,
// the field editor, where the widgets draw and what the layout still owes.
// Only the interface's own functions write it; the layers above read it
// through ui_state() and the read-only views the headers name (interaction,
// layout_needed, widget_target, pending_preview_rect) and call interface
// functions to change it.
#pragma once
#include "ui/dirty_rects.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/text_field.h"
#include "ui/tooltip.h"
#include "ui/widgets.h"

struct UiState {
    Interaction interaction;
    InputState input;
    UiTree tree;
    DynArray texts;     // StrBuf
    DynArray tooltips;  // TooltipEntry
    TooltipState tooltip;
    TextEditor editor;
    bool editor_ready;
    WidgetTarget widget_target;
    Rect pending_preview_rect;
    bool layout_needed;
    // Read-out widths, measured on first use: the fonts never change at run time.
    i64 cursor_readout_width, selection_readout_width;
    i32 scale;  // screen pixels per interface pixel; 0 reads as 1 (ui_scale.h)
};

const UiState *ui_state(void);
// Frees what the record holds and starts a fresh one, as at program start.
void ui_state_reset(void);
