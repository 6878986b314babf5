// The 32 cursor slots: twelve shapes from the cursor theme (or the core cursor
// font without libXcursor), every other slot a blank cursor that hides the pointer.
#include <X11/cursorfont.h>

#include "x11_internal.h"

namespace {

// The core cursor font's stand-in for each shape, for a server without a theme.
struct CoreCursor {
    u8 slot;
    unsigned font_shape;
};

const CoreCursor shapes[] = {
    {CURSOR_ARROW, XC_left_ptr},         {CURSOR_HAND, XC_hand2},
    {CURSOR_WAIT, XC_watch},             {CURSOR_TEXT, XC_xterm},
    {CURSOR_CROSSHAIR, XC_crosshair},    {CURSOR_NOT_ALLOWED, XC_X_cursor},
    {CURSOR_HELP, XC_question_arrow},    {CURSOR_MOVE, XC_fleur},
    {CURSOR_RESIZE_WE, XC_sb_h_double_arrow}, {CURSOR_RESIZE_NS, XC_sb_v_double_arrow},
    {CURSOR_RESIZE_NWSE, XC_bottom_right_corner}, {CURSOR_RESIZE_NESW, XC_bottom_left_corner},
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

// Each slot is loaded on its first use: the theme lookup reads and decodes a
// file per shape, which start-up need not wait for beyond the arrow.
Cursor load_cursor(u8 slot) {
    for (const CoreCursor &shape : shapes) {
        if (shape.slot != slot) continue;
        Cursor c = None;
        if (x11.XcursorLibraryLoadCursor)
            c = x11.XcursorLibraryLoadCursor(x11_state.display, cursor_theme_name(shape.slot));
        if (!c && x11.XCreateFontCursor) c = x11.XCreateFontCursor(x11_state.display, shape.font_shape);
        if (c) return c;
    }
    if (!x11_state.blank_cursor) x11_state.blank_cursor = blank_cursor();
    return x11_state.blank_cursor;
}

}  // namespace

void platform_set_cursor(WindowRecord *window, u8 slot) {
    if (slot >= CURSOR_SLOT_COUNT || !window || window != x11_state.window || !(window->flags & WINDOW_ALIVE)) return;
    if (!x11.XDefineCursor) return;
    if (!x11_state.cursor_loaded[slot]) {
        x11_state.cursor_loaded[slot] = true;
        x11_state.cursors[slot] = load_cursor(slot);
    }
    x11.XDefineCursor(x11_state.display, x11_state.xwindow, x11_state.cursors[slot]);
    x11.XFlush(x11_state.display);
}
