// The names the interface file uses for node classes, element ids and icons,
// kept in the order of their numeric values so that a name's position is its value.
#include <cstring>
#include "node.h"

// Translates between the words of the interface file and the numbers the interface works with.
// Each name table is indexed by the value it names, so indexing turns a value into its name, and
// find_name turns a name back into its value by searching for the position. The three lookup
// functions differ only in the table and count they pass on. The order here and the order of the
// enums must change together: a string inserted in the middle moves the later names onto the wrong
// values. The table of passive classes follows the class order too.
const char *const node_class_names[NodeClass::COUNT] = {
    "NONE", "WINDOW_MOVE", "WINDOW_SCALE_HANDLE", "SCALE_HANDLE", "POPUP", "CHECKBOX", "BUTTON",
    "TOGGLE", "INPUT", "TOP_INFO", "POPUP_SECT", "TOP_BOX", "TOP_BAR", "SEPARATOR", "GRADIENT",
    "SWATCH_LIST", "CANVAS",
};

// Positions count from 0, so TOOLTIP is 8. The strings serve in both directions:
// element_id_from_name searches them, and draw_node_readout prints them in its debug lines, so
// rewording one changes what the file may say and what the log shows.
const char *const element_id_names[ElementId::COUNT] = {
    "NONE", "WINDOW_TOP_BAR", "WINDOW_ALWAYS_ON_TOP", "PROGRAM_ICON", "PROGRAM_NAME",
    "PROGRAM_VERSION_NUMBER", "FILE_NAME", "FILE_DIMENSIONS", "TOOLTIP", "TOP_BAR", "CANVAS",
    "GRADIENT_HUE", "GRADIENT_SATURATION", "GRADIENT_LIGHTNESS", "GRADIENT_RED",
    "GRADIENT_GREEN", "GRADIENT_BLUE", "GRADIENT_ALPHA", "INPUT_HUE", "INPUT_SATURATION",
    "INPUT_LIGHTNESS", "INPUT_RED", "INPUT_GREEN", "INPUT_BLUE", "INPUT_ALPHA", "INPUT_RGB",
    "INPUT_HEX", "TOGGLE_REPLACE_ALPHA", "BUTTON_SWATCH_PLUS", "BUTTON_SWATCH_MINUS",
    "BUTTON_SWATCH_RESET", "BUTTON_COLOR_OPTIONS", "BUTTON_PATTERN_OPTIONS", "BUTTON_COLOR1",
    "BUTTON_COLOR2", "BUTTON_COLOR1_RECT", "BUTTON_COLOR2_RECT", "BUTTON_SWAP_COLORS",
    "TOOL_BRUSH", "TOOL_AIR_BRUSH", "TOOL_ERASER", "TOOL_FILL", "TOOL_GRADIENT", "TOOL_TEXT",
    "TOOL_ZOOM", "TOOL_PAN", "TOOL_SELECT_RECT", "TOOL_SELECT_OUTLINE", "TOOL_SELECT_FILL",
    "TOOL_COLOR_PICKER", "BRUSH_SETTINGS", "BUTTON_BRUSH_SIZE", "AIR_BRUSH_SETTINGS",
    "BUTTON_AIR_BRUSH_SIZE", "INPUT_AIR_BRUSH_DENSITY", "BUTTON_AIR_BRUSH_DENSITY_MINUS",
    "BUTTON_AIR_BRUSH_DENSITY_PLUS", "ERASER_SETTINGS", "BUTTON_ERASER_SIZE", "FILL_SETTINGS",
    "INPUT_FILL_TOLERANCE", "TOGGLE_FILL_CONTIGUOUS", "SELECT_RECT_SETTINGS",
    "SELECT_OUTLINE_SETTINGS", "SELECT_FILL_SETTINGS", "INPUT_SELECT_FILL_TOLERANCE",
    "TOGGLE_SELECT_FILL_CONTIGUOUS", "SELECT_EXPAND", "SELECT_CROP", "SELECT_REPLACE",
    "MAIN_MENU_TOGGLE", "MAIN_MENU_POPUP", "BUTTON_SAVE_OVERWRITE", "BUTTON_SAVE_EXPORT",
    "SAVE_BUTTONS_CONTAINER", "BUTTON_OPEN_NEW", "BUTTON_OPEN_RELOAD", "BUTTON_OPEN_FILE",
    "RECENT_FILES_CONTAINER", "NOT_SAVED_WARNING", "CURSOR_POS", "SELECTION_RECT",
    "CANVAS_ZOOM", "CANVAS_ZOOM_1_1", "CANVAS_ZOOM_PLUS", "CANVAS_ZOOM_MINUS", "SWATCH_LIST",
    "BUTTON_UNDO", "BUTTON_REDO", "BUTTON_FLIP_X", "BUTTON_FLIP_Y", "BUTTON_ROTATE_LEFT",
    "BUTTON_ROTATE_RIGHT", "BUTTON_INVERT_COLORS", "BUTTON_RESIZE_IMAGE", "TOGGLE_PIXEL_GRID",
    "INPUT_RESIZE_WIDTH", "INPUT_RESIZE_HEIGHT", "INPUT_RESIZE_PERCENT", "TOGGLE_RESIZE_KEEP_ASPECT",
    "RESIZE_POPUP", "BUTTON_RESIZE_APPLY",
    "SAVE_PROMPT", "SAVE_PROMPT_TEXT", "BUTTON_PROMPT_SAVE", "BUTTON_PROMPT_DISCARD", "BUTTON_PROMPT_CANCEL",
    "TEXT_SETTINGS", "BUTTON_TEXT_FONT_PREVIOUS", "TEXT_FONT_NAME", "BUTTON_TEXT_FONT_NEXT", "INPUT_TEXT_SIZE",
    "TOGGLE_TEXT_BOLD", "TOGGLE_TEXT_ITALIC",
};

// A word may stand in two tables at different positions: PROGRAM_ICON is 7 here and 3 among the
// element ids. A number found by name therefore means something only together with the table it
// came from.
const char *const icon_names[IconName::COUNT] = {
    "NONE", "WINDOW_ALWAYS_ON_TOP", "WINDOW_MINIMIZE", "WINDOW_WINDOWIZE", "WINDOW_MAXIMIZE",
    "WINDOW_FULLSCREEN", "WINDOW_CLOSE", "PROGRAM_ICON", "INFO_MOUSE_POS",
    "INFO_SELECTION_RECT", "INFO_CANVAS_SIZE", "INFO_ZOOM", "ZOOM_1_1", "CHECKBOX_OFF",
    "CHECKBOX_ON", "PLUS", "MINUS", "SWATCH_HOVER", "SWATCH_1", "SWATCH_2", "COLOR", "PATTERN",
    "SWATCHES", "OPTIONS", "SWAP_COLORS", "TOOL_BRUSH", "TOOL_AIR_BRUSH", "TOOL_ERASER",
    "TOOL_FILL", "TOOL_GRADIENT", "TOOL_TEXT", "TOOL_ZOOM", "TOOL_PAN", "TOOL_SELECT_RECT",
    "TOOL_SELECT_OUTLINE", "TOOL_SELECT_FILL", "TOOL_COLOR_PICKER", "INVERT_SELECTION",
    "INVERT_COLORS", "CROP", "RESIZE", "FLIP_X", "FLIP_Y", "ROTATE_LEFT", "ROTATE_RIGHT",
    "UNDO", "REDO", "PIXEL_GRID",
};

// A passive node's look ignores hover and press, so input handling need not
// repaint it when those change.
const bool node_class_passive[NodeClass::COUNT] = {
    true,   // NONE
    true,   // WINDOW_MOVE
    false,  // WINDOW_SCALE_HANDLE
    false,  // SCALE_HANDLE
    true,   // POPUP
    false,  // CHECKBOX
    false,  // BUTTON
    false,  // TOGGLE
    false,  // INPUT
    true,   // TOP_INFO
    true,   // POPUP_SECT
    true,   // TOP_BOX
    true,   // TOP_BAR
    true,   // SEPARATOR
    false,  // GRADIENT
    false,  // SWATCH_LIST
    true,   // CANVAS
};

// Linear search: the tables are small and only read while the file is parsed.
static i32 find_name(const char *const *table, i32 count, Span name) {
    // The scan stops at the first match, so a string listed twice would give its lower position
    // and the later value could not be reached by name.
    for (i32 i = 0; i < count; i++) {
        size_t length = strlen(table[i]);
        // The lengths must agree before the bytes are compared. Without that test
        // BUTTON_COLOR1_RECT would already match at BUTTON_COLOR1, whose 13 characters it begins
        // with. The comparison is exact, upper and lower case included.
        if ((i64)length == name.length && memcmp(table[i], name.pointer, length) == 0) return i;
    }
    // Not 0, because 0 is the position of NONE, a name the file may use. Test for it before
    // narrowing the result to a u8, where -1 would turn into 255.
    return -1;
}

i32 node_class_from_name(Span name) { return find_name(node_class_names, NodeClass::COUNT, name); }
i32 element_id_from_name(Span name) { return find_name(element_id_names, ElementId::COUNT, name); }
i32 icon_from_name(Span name) { return find_name(icon_names, IconName::COUNT, name); }
