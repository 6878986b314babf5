// Widget rendering: draw_node paints one interface node from the interface
// state (hover, press, focus) and the painters the layer above registers for
// its own state (ui_hooks.h) into the surface the repaint names. Nothing is
// cached between calls; every repaint draws anew.
#pragma once
#include "foundation/memory.h"
#include "ui/dirty_rects.h"
#include "platform/platform.h"
#include "ui/node.h"
#include "ui/render.h"

// Where the widgets draw and which window's state they show (always on top).
// The repaint sets both before it draws. Read-only views of the interface
// state (ui_state.h).
struct WidgetTarget {
    Surface surface;
    const WindowRecord *window;
};
extern const WidgetTarget &widget_target;
void ui_set_widget_target(Surface surface, const WindowRecord *window);

// The area the canvas view last used for its pointer preview, in window
// pixels; the next repaint adds it to the dirty list and clears it. A non-zero
// width means pending.
extern const Rect &pending_preview_rect;
void ui_set_pending_preview_rect(Rect r);
// The pending area, which is cleared.
Rect ui_take_pending_preview_rect(void);

// Paints the node's class (or the painter registered for it), then its
// element decorations, inside clip.
void draw_node(u32 index, const UiNode *node, Rect clip);

// The checked or selected state of the node at index, from its element id
// (the registered rule, else the interface's own); false past the node count
// or above MAIN_MENU_TOGGLE.
bool is_element_active(i64 index);
// False when the element's enabled rule says it cannot act now: it is drawn
// faded, shows no hover and ignores clicks. True without a rule.
bool is_element_enabled(i64 index);
// Once a turn: the elements whose enabled state changed since the last call
// are marked for repainting, whatever changed it.
void ui_follow_enabled_states(void);

// The band under the recent file the pointer is on.
static const u32 RECENT_FILE_HOVER = 0x3A3C78C8;

// ---------------------------------------------------------------- shared by the widget files
// The surface the widgets draw into (widget_target.surface).
Surface *widget_surface(void);
static inline Rect node_rect(const UiNode *node) { return Rect{node->x, node->y, node->w, node->h}; }
Rect node_inner_rect(const UiNode *node);

// The node's text at (x + padding left, y + padding top) in the bold font and
// its icon centred in the inner rect, both at the given opacity.
void draw_label(const UiNode *node, Rect clip, f32 opacity);

// A read-out line at the node's padding corner in the bold font.
void draw_node_readout(const UiNode *node, Rect clip, Span text);
// An opaque or translucent colour in the node's rect (over a checker when
// translucent) with a dark and a light edge.
void draw_colour_rect(const UiNode *node, Rect clip, u32 pixel);

void draw_element_decoration(u32 index, const UiNode *node, Rect clip);

// The INPUT class painter: the field box, and its value or, with the focus,
// the edited text with selection and caret (text_field.h).
void draw_input_field(u32 index, const UiNode *node, Rect clip);
// The text an unfocused field shows for its element id, from the registered
// value text, formatted into buffer (always NUL-terminated); returns its
// length, 0 for ids without one.
enum { INPUT_VALUE_CAPACITY = 64 };
i64 format_input_value(u8 element_id, char *buffer, i64 capacity);
