// The 32 cursor slots: twelve shapes from the cursor theme (or the core cursor
// font without libXcursor), every other slot a blank cursor that hides the pointer.
#include <X11/cursorfont.h>

#include "x11_internal.h"

namespace {

struct ThemedCursor {
    const char *theme_name;
    unsigned font_shape;
};

// Slots 1-12 in order: arrow, hand, wait, text beam, crosshair, not allowed,
// help, move, resize W-E, N-S, NW-SE, NE-SW.
const ThemedCursor shapes[12] = {
    {"default", XC_left_ptr},         {"pointer", XC_hand2},
    {"wait", XC_watch},               {"text", XC_xterm},
    {"crosshair", XC_crosshair},      {"not-allowed", XC_X_cursor},
    {"help", XC_question_arrow},      {"move", XC_fleur},
    {"ew-resize", XC_sb_h_double_arrow}, {"ns-resize", XC_sb_v_double_arrow},
    {"nwse-resize", XC_bottom_right_corner}, {"nesw-resize", XC_bottom_left_corner},
};

Cursor blank_cursor(void) {
    if (!x11.XCreateBitmapFromData || !x11.XCreatePixmapCursor || !x11.XFreePixmap) return None;
    static const char empty_bits[1] = {0};
    Pixmap bitmap = x11.XCreateBitmapFromData(x11_state.display, x11_state.root, empty_bits, 1, 1);
    if (!bitmap) return None;
    XColor black = {};
    Cursor cursor = x11.XCreatePixmapCursor(x11_state.display, bitmap, bitmap, &black, &black, 0, 0);
    x11.XFreePixmap(x11_state.display, bitmap);
    return cursor;
}

// Loaded on first use: the theme lookup reads files, which start-up need not wait for.
void load_cursors(void) {
    x11_state.cursors_loaded = true;
    Cursor blank = blank_cursor();
    for (int slot = 0; slot < CURSOR_SLOT_COUNT; slot++) x11_state.cursors[slot] = blank;
    for (int i = 0; i < 12; i++) {
        Cursor c = None;
        if (x11.XcursorLibraryLoadCursor) c = x11.XcursorLibraryLoadCursor(x11_state.display, shapes[i].theme_name);
        if (!c && x11.XCreateFontCursor) c = x11.XCreateFontCursor(x11_state.display, shapes[i].font_shape);
        if (c) x11_state.cursors[i + 1] = c;
    }
}

}  // namespace

void platform_set_cursor(WindowRecord *window, u8 slot) {
    if (slot >= CURSOR_SLOT_COUNT || !window || window != x11_state.window || !(window->flags & WINDOW_ALIVE)) return;
    if (!x11.XDefineCursor) return;
    if (!x11_state.cursors_loaded) load_cursors();
    x11.XDefineCursor(x11_state.display, x11_state.xwindow, x11_state.cursors[slot]);
    x11.XFlush(x11_state.display);
}
