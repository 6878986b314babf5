// Widget rendering: draw_node paints one interface node from the current
// program state (colours, tool, swatches, hover, press) into the surface the
// repaint names. Nothing is cached between calls; every repaint draws anew.
#pragma once
#include "foundation/memory.h"
#include "ui/dirty_rects.h"
#include "platform/platform.h"
#include "ui/node.h"
#include "ui/render.h"

// Where the widgets draw and which window's state they show (always on top).
// The repaint sets both before it draws.
struct WidgetTarget {
    Surface surface;
    const WindowRecord *window;
};
extern WidgetTarget widget_target;

// The area the canvas view last used for its pointer preview, in window
// pixels; the next repaint adds it to the dirty list and clears it. A non-zero
// width means pending.
extern Rect pending_preview_rect;

// Paints the node's class, then its element decoration, inside clip.
void draw_node(u32 index, const UiNode *node, Rect clip);

// The checked or selected state of the node at index, from its element id;
// false past the node count or above MAIN_MENU_TOGGLE.
bool is_element_active(i64 index);

// ---------------------------------------------------------------- shared by the widget files
static inline Surface *widget_surface(void) { return &widget_target.surface; }
static inline Rect node_rect(const UiNode *node) { return Rect{node->x, node->y, node->w, node->h}; }
Rect node_inner_rect(const UiNode *node);

// The node's text at (x + padding left, y + padding top) in the bold font and
// its icon centred in the inner rect, both at the given opacity.
void draw_label(const UiNode *node, Rect clip, f32 opacity);

void draw_gradient(const UiNode *node, Rect clip);
void draw_swatch_list(const UiNode *node, Rect clip);
void draw_element_decoration(u32 index, const UiNode *node, Rect clip);

// The INPUT class painter: the field box, and its value or, with the focus,
// the edited text with selection and caret (text_field.h).
void draw_input_field(u32 index, const UiNode *node, Rect clip);
// The text an unfocused field shows for its element id, formatted into
// buffer (always NUL-terminated); returns its length, 0 for other ids.
enum { INPUT_VALUE_CAPACITY = 64 };
i64 format_input_value(u8 element_id, char *buffer, i64 capacity);

// Widths of the hue slider's six segments for a bar w pixels wide: the
// remainder goes to the later segments.
void hue_segment_widths(i64 w, i64 widths[6]);
