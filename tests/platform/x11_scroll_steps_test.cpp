// A scroll valuator's running totals become whole wheel steps: fractions add
// up, turning back drops the other way's remainder, and nonsense stays bounded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/x11_internal.h"

// Feeds running totals to x11_scroll_steps and compares the steps that each call returns. The axis
// carries its position and remainder from call to call, so the order of the totals matters. The
// second test keeps its axis in the shared x11_state, because x11_scroll_forget_positions takes no
// argument.
X11Slots x11;
X11State x11_state;

namespace {

std::vector<i64> steps_for(double increment, const std::vector<double> &totals) {
    X11ScrollAxis axis = {};
    axis.increment = increment;
    std::vector<i64> out;
    for (double total : totals) out.push_back(x11_scroll_steps(&axis, total));
    return out;
}

TEST(X11ScrollSteps, TotalsBecomeWholeSteps) {
    struct Case {
        const char *name;
        double increment;
        std::vector<double> totals;
        std::vector<i64> steps;
    };
    // With increment 10, a total of 12 gives one step and keeps 2, so the 8 more up to 20 make the
    // next. Turning back at 8 drops that remainder: 5 and 0 count as -3 and -8, and -3 reaches
    // -11, one step back.
    const Case cases[] = {
        {"the first total only sets the start", 15, {1000}, {0}},
        {"one click's worth is one step each way", 15, {0, 15, 45, 30}, {0, 1, 2, -1}},
        {"fractions add up and keep their remainder", 10, {0, 3, 6, 9, 12, 20}, {0, 0, 0, 0, 1, 1}},
        {"tenths summed in floating point make a step", 1,
         {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.7999999999999999, 0.8999999999999999, 0.9999999999999999},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"turning back drops the remainder", 10, {0, 8, 5, 0, -3}, {0, 0, 0, 0, -1}},
        {"a negative increment scrolls the other way", -10, {0, 10}, {0, -1}},
        {"a wrapped total is bounded", 1, {0, 1e12, -1e12}, {0, 64, -64}},
        {"no increment means no steps", 0, {0, 100}, {0, 0}},
    };
    for (const Case &c : cases) EXPECT_EQ(steps_for(c.increment, c.totals), c.steps) << c.name;
}

TEST(X11ScrollSteps, ForgottenPositionStartsOverWithoutAJump) {
    X11ScrollDevice &device = x11_state.scroll_devices[0];
    device = X11ScrollDevice{};
    device.axis_count = 1;
    device.axes[0].increment = 10;
    x11_state.scroll_device_count = 1;
    EXPECT_EQ(x11_scroll_steps(&device.axes[0], 0), 0);
    EXPECT_EQ(x11_scroll_steps(&device.axes[0], 25), 2);
    // Outside the window the total moved on unseen.
    x11_scroll_forget_positions();
    // Counted on from 25 with its remainder of 5, this total would give 48 steps.
    EXPECT_EQ(x11_scroll_steps(&device.axes[0], 500), 0);
    EXPECT_EQ(x11_scroll_steps(&device.axes[0], 510), 1);
}

}  // namespace
