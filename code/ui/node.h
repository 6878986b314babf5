// The interface node tree: one fixed-size record per node of config/ui.txt in
// document order, the element-id index that finds the well-known nodes, the
// class / element-id / icon-name tables, and the interface text and tooltip
// lists that node records index into.
#pragma once
#include <cstddef>
#include "foundation/memory.h"
#include "foundation/types.h"

// Side order of margin[] and padding[].
enum : u8 { SIDE_TOP = 0, SIDE_BOTTOM = 1, SIDE_LEFT = 2, SIDE_RIGHT = 3 };

// flags_a bits.
enum : u8 {
    NODE_A_DISABLED = 1u << 0,           // node and subtree hidden: no layout, not drawn
    NODE_A_FLOATING = 1u << 1,           // takes no room in the parent's flow
    NODE_A_PASSIVE = 1u << 2,            // look never changes with hover or press
    NODE_A_PASS_THROUGH_GROUP = 1u << 3, // mouse_pass_through:group
    NODE_A_PASS_THROUGH_SELF = 1u << 4,  // mouse_pass_through:self
    NODE_A_RESET_TOOLTIP = 1u << 5,      // cancels the ancestors' tooltip
    NODE_A_CENTER_X = 1u << 6,           // centre content horizontally; a floating node centres itself
    NODE_A_CENTER_Y = 1u << 7,           // centre content vertically
};

// flags_b bits.
enum : u8 {
    NODE_B_STRETCH_X = 1u << 0,
    NODE_B_STRETCH_Y = 1u << 1,
    NODE_B_FILL_ROW = 1u << 2,           // fill the row height
    NODE_B_CENTER_ON_ROW = 1u << 3,
    NODE_B_BREAK_BEFORE = 1u << 4,
    NODE_B_BREAK_AFTER = 1u << 5,
    NODE_B_HAS_CHILDREN = 1u << 6,       // set by tree linking
    NODE_B_KEEP_LARGEST = 1u << 7,       // as large as its largest child, shown or hidden
};

// One interface node; every field starts at zero. Link fields hold node
// indices with 0 meaning none (node 0 is the root and is nobody's sibling).
struct UiNode {
    u8 element_id;   // ElementId value
    u8 node_class;   // NodeClass value
    u8 flags_a;
    u8 flags_b;
    u8 depth;        // leading tabs of the node's line
    u8 layer;        // 0 for loaded nodes; hit testing and repaint compare it
    u16 row;         // row within the parent's flow (layout)
    u32 next_sibling;
    u32 previous_sibling;
    u32 parent;      // 0 for the root and for the root's children
    i64 x, y;        // window pixels (layout)
    i64 w, h;        // outer size, padding included (layout)
    u16 margin[4];   // SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT
    u16 padding[4];
    i32 min_width;   // content size, padding excluded
    i32 min_height;
    u8 icon;         // IconName value
    u8 text;         // index into the interface text list
    u8 tooltip;      // index into the tooltip list
    i32 value;       // widget-specific; save buttons: byte 0 plug-in, byte 1 encoder
};
static_assert(offsetof(UiNode, x) == 24 && offsetof(UiNode, margin) == 56 &&
              offsetof(UiNode, min_width) == 72 && offsetof(UiNode, icon) == 80 &&
              offsetof(UiNode, value) == 84 && sizeof(UiNode) == 88,
              "UiNode layout");

// The `class` key's names; the value is the stored number.
namespace NodeClass {
enum : u8 {
    NONE, WINDOW_MOVE, WINDOW_SCALE_HANDLE, SCALE_HANDLE, POPUP, CHECKBOX, BUTTON,
    TOGGLE, INPUT, TOP_INFO, POPUP_SECT, TOP_BOX, TOP_BAR, SEPARATOR, GRADIENT,
    SWATCH_LIST, CANVAS,
    COUNT
};
}

// The `type` key's names; the value is the stored number.
namespace ElementId {
enum : u8 {
    NONE, WINDOW_TOP_BAR, WINDOW_ALWAYS_ON_TOP, PROGRAM_ICON, PROGRAM_NAME,
    PROGRAM_VERSION_NUMBER, FILE_NAME, FILE_DIMENSIONS, TOOLTIP, TOP_BAR, CANVAS,
    GRADIENT_HUE, GRADIENT_SATURATION, GRADIENT_LIGHTNESS, GRADIENT_RED,
    GRADIENT_GREEN, GRADIENT_BLUE, GRADIENT_ALPHA,
    INPUT_HUE, INPUT_SATURATION, INPUT_LIGHTNESS, INPUT_RED, INPUT_GREEN,
    INPUT_BLUE, INPUT_ALPHA, INPUT_RGB, INPUT_HEX, TOGGLE_REPLACE_ALPHA,
    BUTTON_SWATCH_PLUS, BUTTON_SWATCH_MINUS, BUTTON_SWATCH_RESET,
    BUTTON_COLOR_OPTIONS, BUTTON_PATTERN_OPTIONS, BUTTON_COLOR1, BUTTON_COLOR2,
    BUTTON_COLOR1_RECT, BUTTON_COLOR2_RECT, BUTTON_SWAP_COLORS,
    TOOL_BRUSH, TOOL_AIR_BRUSH, TOOL_ERASER, TOOL_FILL, TOOL_GRADIENT, TOOL_TEXT,
    TOOL_ZOOM, TOOL_PAN, TOOL_SELECT_RECT, TOOL_SELECT_OUTLINE, TOOL_SELECT_FILL,
    TOOL_COLOR_PICKER, TOOL_SHAPE,
    BRUSH_SETTINGS, BUTTON_BRUSH_SIZE, AIR_BRUSH_SETTINGS, BUTTON_AIR_BRUSH_SIZE,
    INPUT_AIR_BRUSH_DENSITY, BUTTON_AIR_BRUSH_DENSITY_MINUS,
    BUTTON_AIR_BRUSH_DENSITY_PLUS, ERASER_SETTINGS, BUTTON_ERASER_SIZE,
    FILL_SETTINGS, INPUT_FILL_TOLERANCE, TOGGLE_FILL_CONTIGUOUS,
    SELECT_RECT_SETTINGS, SELECT_OUTLINE_SETTINGS, SELECT_FILL_SETTINGS,
    INPUT_SELECT_FILL_TOLERANCE, TOGGLE_SELECT_FILL_CONTIGUOUS, SELECT_EXPAND,
    SELECT_CROP, SELECT_REPLACE, MAIN_MENU_TOGGLE, MAIN_MENU_POPUP,
    BUTTON_SAVE_OVERWRITE, BUTTON_SAVE_EXPORT, SAVE_BUTTONS_CONTAINER,
    BUTTON_OPEN_NEW, BUTTON_OPEN_RELOAD, BUTTON_OPEN_FILE,
    RECENT_FILES_CONTAINER, NOT_SAVED_WARNING, CURSOR_POS, SELECTION_RECT,
    CANVAS_ZOOM, CANVAS_ZOOM_1_1, CANVAS_ZOOM_PLUS, CANVAS_ZOOM_MINUS,
    SWATCH_LIST, BUTTON_UNDO, BUTTON_REDO, BUTTON_FLIP_X, BUTTON_FLIP_Y,
    BUTTON_ROTATE_LEFT, BUTTON_ROTATE_RIGHT, BUTTON_INVERT_COLORS, BUTTON_RESIZE_IMAGE,
    TOGGLE_PIXEL_GRID, INPUT_RESIZE_WIDTH, INPUT_RESIZE_HEIGHT,
    INPUT_RESIZE_PERCENT, TOGGLE_RESIZE_KEEP_ASPECT, RESIZE_POPUP, BUTTON_RESIZE_APPLY,
    SAVE_PROMPT, SAVE_PROMPT_TEXT, BUTTON_PROMPT_SAVE, BUTTON_PROMPT_DISCARD, BUTTON_PROMPT_CANCEL,
    QUESTION_POPUP, QUESTION_TEXT, BUTTON_QUESTION_YES, BUTTON_QUESTION_NO,
    NEW_POPUP, INPUT_NEW_WIDTH, INPUT_NEW_HEIGHT, BUTTON_NEW_FROM_CLIPBOARD, TOGGLE_NEW_TRANSPARENT,
    BUTTON_NEW_CREATE, BUTTON_NEW_CANCEL,
    GRADIENT_SETTINGS, BUTTON_GRADIENT_MODE, TOGGLE_GRADIENT_TRANSPARENT,
    SHAPE_SETTINGS, BUTTON_SHAPE_KIND, TOGGLE_SHAPE_FILLED, TOGGLE_SHAPE_HARD_EDGES,
    INPUT_BRUSH_SIZE, BUTTON_BRUSH_SHAPE,
    INPUT_JPEG_QUALITY,
    TEXT_SETTINGS, BUTTON_TEXT_FONT_PREVIOUS, TEXT_FONT_NAME, BUTTON_TEXT_FONT_NEXT, INPUT_TEXT_SIZE,
    TOGGLE_TEXT_BOLD, TOGGLE_TEXT_ITALIC,
    CHOOSER_POPUP, CHOOSER_TITLE, INPUT_CHOOSER_PATH, CHOOSER_LIST, CHOOSER_RECENT,
    BUTTON_CHOOSER_ACCEPT, BUTTON_CHOOSER_CANCEL,
    COUNT
};
}
static_assert(ElementId::TOOL_BRUSH == 38 && ElementId::TOOL_SHAPE == 50 &&
              ElementId::SWATCH_LIST == 87 && ElementId::COUNT == 143, "element ids");

// A tool's number (TOOL_BRUSH = 1 ... TOOL_SHAPE = 13) is its element id minus this.
enum : u8 { TOOL_ELEMENT_OFFSET = 37 };

// The `icon` key's names, in the order of the icon table.
namespace IconName {
enum : u8 {
    NONE, WINDOW_ALWAYS_ON_TOP, WINDOW_MINIMIZE, WINDOW_WINDOWIZE, WINDOW_MAXIMIZE,
    WINDOW_FULLSCREEN, WINDOW_CLOSE, PROGRAM_ICON, INFO_MOUSE_POS,
    INFO_SELECTION_RECT, INFO_CANVAS_SIZE, INFO_ZOOM, ZOOM_1_1, CHECKBOX_OFF,
    CHECKBOX_ON, PLUS, MINUS, SWATCH_HOVER, SWATCH_1, SWATCH_2, COLOR, PATTERN,
    SWATCHES, OPTIONS, SWAP_COLORS, TOOL_BRUSH, TOOL_AIR_BRUSH, TOOL_ERASER,
    TOOL_FILL, TOOL_GRADIENT, TOOL_TEXT, TOOL_ZOOM, TOOL_PAN, TOOL_SELECT_RECT,
    TOOL_SELECT_OUTLINE, TOOL_SELECT_FILL, TOOL_COLOR_PICKER, INVERT_SELECTION,
    INVERT_COLORS, CROP, RESIZE, FLIP_X, FLIP_Y, ROTATE_LEFT, ROTATE_RIGHT,
    UNDO, REDO, PIXEL_GRID, TOOL_SHAPE,
    COUNT
};
}
static_assert(IconName::ROTATE_RIGHT == 44, "icon names");

// Name tables (entry 0 is "NONE"); lookups match exact length and bytes and
// answer -1 for an unknown name.
extern const char *const node_class_names[NodeClass::COUNT];
extern const char *const element_id_names[ElementId::COUNT];
extern const char *const icon_names[IconName::COUNT];
extern const bool node_class_passive[NodeClass::COUNT];
i32 node_class_from_name(Span name);
i32 element_id_from_name(Span name);
i32 icon_from_name(Span name);

// The node array and the element-id index. element_index[k] is the first node
// (searched from 1) whose element id is k, or 0 when there is none.
struct UiTree {
    DynArray nodes;  // UiNode elements; node 0 is the root once built
    u32 element_index[ElementId::COUNT];
};

UiTree *ui_tree(void);
bool ui_nodes_create(i64 capacity);  // empties the tree; false when out of memory
static inline i64 ui_node_count(void) { return ui_tree()->nodes.length; }
static inline UiNode *ui_node(i64 index) { return dynarray_at<UiNode>(&ui_tree()->nodes, index); }
// Index of the first node with this element id, 0 when none.
static inline u32 ui_find(u8 element_id) {
    return element_id < ElementId::COUNT ? ui_tree()->element_index[element_id] : 0;
}
// Null when no node carries the element id.
static inline UiNode *ui_find_node(u8 element_id) {
    u32 index = ui_find(element_id);
    return index ? ui_node(index) : nullptr;
}
// Appends a zeroed node; logs "More nodes!!!" when the array grows. Null when
// growing failed.
UiNode *append_node(void);
// Inserts a zeroed node at index + 1, shifting the later nodes down; null when
// growing failed. Links are stale until link_tree runs.
UiNode *insert_node_after(i64 index);
// Recomputes has-children, the sibling and parent links and the element-id index.
void link_tree(void);
// Shows or hides the node with its subtree; nothing for an index past the end.
void ui_set_node_hidden(u32 index, bool hidden);
// The node's text entry, first made from text when the node has none; 0
// when there is no such node or no room for the text.
u8 ui_node_text_ensure(u32 index, Span text);

// The interface text list: StrBuf entries, entry 0 empty, at most 255.
enum : i64 { UI_LIST_LIMIT = 255 };
void ui_texts_create(void);        // capacity 128 with the empty entry 0
DynArray *ui_texts(void);
u8 ui_text_add(Span text);         // copies; 0 when empty, full or out of memory
Span ui_text(u8 index);            // empty span for 0 or an index past the end
void ui_text_set(u8 index, Span text);  // overwrites an existing entry (not 0)

// The tooltip list: entries 0-4 are the built-in kinds, fixed texts are kind 5.
enum : u8 {
    TOOLTIP_KIND_NONE = 0,
    TOOLTIP_KIND_COLOR_PICK = 1,   // the canvas colour under the picker
    TOOLTIP_KIND_SELECT_RECT = 2,  // the select-rect drag rectangle
    TOOLTIP_KIND_RESIZE = 3,       // a pending canvas resize
    TOOLTIP_KIND_SWATCH = 4,       // the swatch help and the hovered swatch
    TOOLTIP_KIND_TEXT = 5,         // a fixed text from the interface file
};
struct TooltipEntry {
    u8 kind;
    u8 text;  // interface text index for kind 5
};
void ui_tooltips_create(void);     // capacity 64 with the five built-in kinds
DynArray *ui_tooltips(void);
// Adds the text and a kind-5 entry; 0 when the text is empty or a list is full.
u8 ui_tooltip_add_text(Span text);
TooltipEntry ui_tooltip(u8 index); // {0, 0} past the end
