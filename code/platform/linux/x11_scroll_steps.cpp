// Turns a scroll valuator's running totals into wheel steps. Kept apart from
// the event code so the arithmetic is tested without a server.
#include <math.h>

#include "x11_internal.h"

namespace {

// A wrapped or reset total would otherwise arrive as thousands of steps.
constexpr double MAX_STEPS = 64;
// Tenths summed in floating point land just short of a whole step.
constexpr double ROUNDING = 1e-9;

}  // namespace

i64 x11_scroll_steps(X11ScrollAxis *axis, double value) {
    if (!isfinite(value)) return 0;
    if (!axis->has_last) {
        axis->last = value;
        axis->has_last = true;
        axis->pending = 0;
        return 0;
    }
    double delta = value - axis->last;
    axis->last = value;
    if (axis->increment == 0 || !isfinite(axis->increment)) return 0;
    double steps = delta / axis->increment;
    // Turning back drops what was left of the other way, so the first
    // movement back is not swallowed by it.
    if ((axis->pending < 0 && steps > 0) || (axis->pending > 0 && steps < 0)) axis->pending = 0;
    double sum = axis->pending + steps;
    if (sum > MAX_STEPS) sum = MAX_STEPS;
    if (sum < -MAX_STEPS) sum = -MAX_STEPS;
    double whole = trunc(sum + (sum > 0 ? ROUNDING : -ROUNDING));
    axis->pending = sum - whole;
    return (i64)whole;
}

void x11_scroll_forget_positions(void) {
    for (int i = 0; i < x11_state.scroll_device_count; i++) {
        X11ScrollDevice &device = x11_state.scroll_devices[i];
        for (int a = 0; a < device.axis_count; a++) device.axes[a].has_last = false;
    }
}
