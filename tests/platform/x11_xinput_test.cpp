// XInput events against a fake server: scroll valuators become wheel steps in
// the program's directions, emulated wheel clicks and motion count once, and
// pointer moves and clicks come through as the core events would bring them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/x11_internal.h"

// Drives x11_xinput_handle_event with hand-made events and records what it does with them. The X
// library slots point to fakes that describe a single device, while the pointer and wheel handlers
// defined here write each call as text into sent, which is compared after every event. Scroll
// positions last from one event to the next, so the cases build on each other and must stay in
// order.
X11Slots x11;
X11State x11_state;

namespace {

enum { OPCODE = 131, WINDOW = 77, SOURCE = 12 };
std::vector<std::string> sent;
// Counts the lookups, which shows whether what was learned about a device is kept between events.
int device_queries;

// Valuator 3 scrolls vertically and valuator 2 sideways, and 120 units on either make one wheel
// step.
XIScrollClassInfo vertical = {XIScrollClass, SOURCE, 3, XIScrollTypeVertical, 120.0, 0};
XIScrollClassInfo horizontal = {XIScrollClass, SOURCE, 2, XIScrollTypeHorizontal, 120.0, 0};
// XInput lists classes of different kinds through their common leading fields, hence the casts;
// the type field tells a reader which struct to cast back to.
XIAnyClassInfo *classes[] = {(XIAnyClassInfo *)&vertical, (XIAnyClassInfo *)&horizontal};
XIDeviceInfo device = {SOURCE, (char *)"touchpad", XISlavePointer, 2, True, 2, classes};

XIDeviceInfo *fake_query_device(Display *, int id, int *count) {
    device_queries++;
    *count = id == SOURCE ? 1 : 0;
    return id == SOURCE ? &device : nullptr;
}
// The device is a static object, so there is nothing to free.
void fake_free_device_info(XIDeviceInfo *) {}
// deliver has already put the event into the cookie, so reporting success is enough.
Bool fake_get_event_data(Display *, XGenericEventCookie *) { return True; }
void fake_free_event_data(Display *, XGenericEventCookie *) {}

// One device event; valuators as (number, value), in any order.
struct Fake {
    int evtype;
    std::vector<std::pair<int, double>> valuators;
    int flags = 0;
    int detail = 0;
    Window window = WINDOW;
};

void deliver(const Fake &f) {
    unsigned char mask[2] = {};
    double values[8];
    int n = 0;
    // XInput sets one mask bit for each valuator present and packs their values in ascending bit
    // order, without gaps. Walking the bits sorts whatever order the case used: {3, 1000}, {2, 50}
    // becomes mask 0x0c with values 50, 1000.
    for (int bit = 0; bit < 16; bit++)
        for (const auto &v : f.valuators)
            if (v.first == bit) {
                XISetMask(mask, bit);
                values[n++] = v.second;
            }
    XIDeviceEvent e = {};
    e.evtype = f.evtype;
    e.sourceid = SOURCE;
    e.event = f.window;
    // The fractions show that coordinates are cut, not rounded: 110.75 has to arrive as 110.
    e.root_x = 110.75, e.root_y = 220.25, e.event_x = 10.75, e.event_y = 20.25;
    e.flags = f.flags;
    e.detail = f.detail;
    e.valuators = {(int)sizeof mask, mask, values};
    XEvent event = {};
    event.xcookie.type = GenericEvent;
    event.xcookie.extension = OPCODE;
    event.xcookie.evtype = f.evtype;
    event.xcookie.data = &e;
    EXPECT_TRUE(x11_xinput_handle_event(&event));
}

WindowRecord window_record;

}  // namespace

// These handlers stand outside the unnamed namespace so that the event code can link to them.
void x11_pointer_moved(int x, int y, i64 root_x, i64 root_y) {
    sent.push_back("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(root_x) + " " +
                   std::to_string(root_y));
}
// Position and time are left out of the text, so the button cases check only the number and the
// direction.
void x11_pointer_button(unsigned button, bool press, int, int, i64, i64, Time) {
    sent.push_back("button " + std::to_string(button) + (press ? " down" : " up"));
}
void x11_send_wheel(i64 root_x, i64 root_y, int direction, bool sideways) {
    sent.push_back(std::string(sideways ? "hwheel " : "wheel ") + std::to_string(direction) + " at " +
                   std::to_string(root_x) + " " + std::to_string(root_y));
}

TEST(X11XInput, ScrollValuatorsAndPointerEvents) {
    x11.XIQueryDevice = fake_query_device;
    x11.XIFreeDeviceInfo = fake_free_device_info;
    x11.XGetEventData = fake_get_event_data;
    x11.XFreeEventData = fake_free_event_data;
    window_record.flags = WINDOW_ALIVE;
    x11_state.window = &window_record;
    x11_state.xwindow = WINDOW;
    x11_state.xi_opcode = OPCODE;

    struct Case {
        const char *name;
        Fake event;
        std::vector<std::string> sent;
    };
    // From 1000 to 1240 is 240 units, two steps down. Going back to 1180 is only half a step, and
    // 1120 completes it. Sideways, 50 to -70 is one step of 120. The emulated jump to 5000 sends
    // nothing but becomes the new base, so 5120 is a single step.
    const Case cases[] = {
        {"the first totals only set the start", {XI_Motion, {{3, 1000}, {2, 50}}}, {}},
        {"two clicks' worth down", {XI_Motion, {{3, 1240}}}, {"wheel -1 at 110 220", "wheel -1 at 110 220"}},
        {"half a click up waits", {XI_Motion, {{3, 1180}}}, {}},
        {"the other half makes one", {XI_Motion, {{3, 1120}}}, {"wheel 1 at 110 220"}},
        {"sideways to the left", {XI_Motion, {{2, -70}}}, {"hwheel 1 at 110 220"}},
        {"emulated motion only moves the total", {XI_Motion, {{3, 5000}}, XIPointerEmulated}, {}},
        {"and is not counted afterwards", {XI_Motion, {{3, 5120}}}, {"wheel -1 at 110 220"}},
        {"scroll with a move moves the pointer", {XI_Motion, {{0, 110}, {3, 5120}}}, {"move 10 20 110 220"}},
        {"a plain move", {XI_Motion, {{0, 110}, {1, 220}}}, {"move 10 20 110 220"}},
        {"an emulated wheel click is dropped", {XI_ButtonPress, {}, XIPointerEmulated, 4}, {}},
        {"a real wheel click passes", {XI_ButtonPress, {}, 0, 5}, {"button 5 down"}},
        {"a click", {XI_ButtonRelease, {}, 0, 1}, {"button 1 up"}},
        {"another window's event", {XI_Motion, {{0, 1}}, 0, 0, WINDOW + 1}, {}},
    };
    for (const Case &c : cases) {
        sent.clear();
        deliver(c.event);
        EXPECT_EQ(sent, c.sent) << c.name;
    }
    EXPECT_EQ(device_queries, 1) << "the device was asked about more than once";

    // A changed device is asked again and starts over.
    XEvent changed = {};
    changed.xcookie.type = GenericEvent;
    changed.xcookie.extension = OPCODE;
    changed.xcookie.evtype = XI_DeviceChanged;
    EXPECT_TRUE(x11_xinput_handle_event(&changed));
    sent.clear();
    // Counted from the old total of 5120, this would be 3880 / 120, or 32 whole steps.
    deliver({XI_Motion, {{3, 9000}}});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(device_queries, 2);

    // Events of other extensions are not XInput's.
    XEvent other = {};
    other.xcookie.type = GenericEvent;
    other.xcookie.extension = OPCODE + 1;
    EXPECT_FALSE(x11_xinput_handle_event(&other));
}
