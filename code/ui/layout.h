// The flow layout: children of a node are placed left to right in rows with
// collapsing margins, forced breaks and centring on the row; a second pass
// hands each row's free width and the node's free height to stretched children.
#pragma once
#include "foundation/types.h"

struct LayoutSize {
    i64 w, h;
};

// Raised by any code that shows or hides a node or changes a text; cleared by
// layout_interface. A read-only view of the interface state (ui_state.h).
extern const bool &layout_needed;
void ui_request_layout(void);
// Lays the interface out now, or only when it was asked for.
void ui_relayout(i64 window_w, i64 window_h);
void ui_layout_if_needed(i64 window_w, i64 window_h);

// First pass: places node (and its subtree) at (x, y) within the available size
// and returns the room it takes in its parent's flow ({0, 0} for hidden,
// TOOLTIP and floating nodes).
LayoutSize layout_node(u32 index, i64 x, i64 y, i64 available_w, i64 available_h);

// Second pass, recursive from index: stretched children take the free space.
void distribute_free_space(u32 index);

// Both passes from the root over the window's client size, then the optional
// diagnostic (PELLIMO_DEBUG containing "layout"). Nothing happens without nodes.
void layout_interface(i64 window_w, i64 window_h);

// The side panel scrolls when its content is taller than the window leaves
// it. The wheel over the panel or anything in it moves the content by step
// notches (positive up); false when index is elsewhere or the content is
// already at that end.
bool ui_scroll_side_panel(u32 index, i32 step);
bool ui_in_side_panel(u32 index);  // the panel itself or a node inside it
// What a node in the side panel may draw on: clip within the panel's box.
Rect ui_clip_to_side_panel(u32 index, Rect clip);

// Whether PELLIMO_DEBUG names the trace word (such as "layout").
bool ui_debug_wants(Span word);

// The content size of a leaf node by its icon, text, class or element id;
// false for containers, whose content is the flow of their children.
bool leaf_content_size(u32 index, LayoutSize *content);
