/*
 * Gives a fixed no for horizontal smooth scrolling, without consulting any device.
 */
#include "x11_internal.h"

bool x11_smooth_scrolling_horizontal(void) { return false; }
