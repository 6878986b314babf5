// The interface colours and the fade of inactive toggles: built-in defaults
// that the settings file may override, read by the repaint, the widgets and
// the canvas view.
#pragma once
#include "foundation/types.h"

struct Theme {
    u32 base;            // window background; the repaint clears with it
    u32 window_border1;  // kept for the settings file; nothing draws with it
    u32 window_border2;  // kept for the settings file; nothing draws with it
    u32 scaler;          // kept for the settings file; nothing draws with it
    u32 box_border;      // separators, top bar edges, the swatch grid's outline
    u32 topbar1, topbar2;  // top bar gradient, top row to bottom row
    u32 canvas1, canvas2;  // canvas backdrop gradient, top row to bottom row
    u32 tooltip_bg;
    u32 popup_bg;
    f32 inactive_icon_fade;  // opacity of the label of an element that cannot act now
    i64 canvas_transparency_grid_size;  // checker cell behind transparent canvas pixels
    u32 selection_tint;  // laid over selected pixels; alpha 0 for none
    i64 tooltip_delay_ms;    // rest of the pointer before a help text shows
};

// The built-in values; g_theme starts with them.
constexpr Theme theme_defaults(void) {
    return Theme{0xFFDFE9F5, 0xFF000000, 0xFFFFFFFF, 0x33000000, 0xFF9FAEC2, 0xFFFBFDFF, 0xFFDCE7F5,
                 0xFFC5CFDF, 0xFFDCE5F2, 0xDDEEEEEE, 0xEEEEEEEE, 0.35f, 20, 0x3C3C8CFF, 500};
}

extern const Theme &g_theme;

void install_default_theme(void);
// The settings file's colours, fade and grid size, all at once.
void theme_set(const Theme *values);
