// Pointer input through XInput 2.1. Its motion events carry the scroll
// valuators that touchpads and smooth wheels report in fine amounts; the same
// scroll also arrives as emulated clicks of buttons 4 to 7, which are dropped
// here so no step counts twice. Selecting XInput motion and buttons on the
// window stops the core ones, so pointer moves and clicks come through here too.
#include <math.h>
#include <string.h>

#include "x11_internal.h"

namespace {

bool xinput_usable(void) {
    return x11.XQueryExtension && x11.XGetEventData && x11.XFreeEventData && x11.XIQueryVersion &&
           x11.XIQueryDevice && x11.XIFreeDeviceInfo && x11.XISelectEvents;
}

void forget_devices(void) {
    x11_state.scroll_device_count = 0;
    memset(x11_state.scroll_devices, 0, sizeof x11_state.scroll_devices);
}

// The scroll classes of one physical device, asked for when it is first seen;
// a device without any is remembered too, so it is asked once.
X11ScrollDevice *scroll_device(int id) {
    for (int i = 0; i < x11_state.scroll_device_count; i++)
        if (x11_state.scroll_devices[i].id == id) return &x11_state.scroll_devices[i];
    if (x11_state.scroll_device_count == X11_SCROLL_DEVICES) forget_devices();
    X11ScrollDevice *device = &x11_state.scroll_devices[x11_state.scroll_device_count++];
    memset(device, 0, sizeof *device);
    device->id = id;
    int count = 0;
    XIDeviceInfo *info = x11.XIQueryDevice(x11_state.display, id, &count);
    for (int i = 0; info && i < count; i++) {
        for (int c = 0; c < info[i].num_classes; c++) {
            if (info[i].classes[c]->type != XIScrollClass || device->axis_count == X11_SCROLL_AXES) continue;
            const XIScrollClassInfo *scroll = (const XIScrollClassInfo *)info[i].classes[c];
            X11ScrollAxis &axis = device->axes[device->axis_count++];
            axis.number = scroll->number;
            axis.horizontal = scroll->scroll_type == XIScrollTypeHorizontal;
            axis.increment = scroll->increment;
        }
    }
    if (info) x11.XIFreeDeviceInfo(info);
    return device;
}

// The value of valuator number in the event, when it is there.
bool valuator(const XIValuatorState &state, int number, double *value) {
    if (number < 0 || number >= state.mask_len * 8 || !XIMaskIsSet(state.mask, number)) return false;
    const double *values = state.values;
    for (int i = 0; i < number; i++)
        if (XIMaskIsSet(state.mask, i)) values++;
    *value = *values;
    return true;
}

// Hands on the scroll in whole steps; true when the event carried any scroll.
bool scroll(const XIDeviceEvent &e, i64 root_x, i64 root_y) {
    X11ScrollDevice *device = scroll_device(e.sourceid);
    bool any = false;
    for (int i = 0; i < device->axis_count; i++) {
        X11ScrollAxis &axis = device->axes[i];
        double value = 0;
        if (!valuator(e.valuators, axis.number, &value)) continue;
        any = true;
        // Motion the server made up from wheel clicks repeats what the clicks
        // said: it only moves the total on.
        if (e.flags & XIPointerEmulated) {
            if (axis.has_last) axis.last = value;
            continue;
        }
        i64 steps = x11_scroll_steps(&axis, value);
        int direction = steps > 0 ? -1 : 1;  // down and right are the negative direction
        for (i64 k = steps < 0 ? -steps : steps; k > 0; k--) x11_send_wheel(root_x, root_y, direction, axis.horizontal);
    }
    return any;
}

void on_device_event(const XIDeviceEvent &e) {
    WindowRecord *w = x11_state.window;
    if (!w || !(w->flags & WINDOW_ALIVE) || e.event != x11_state.xwindow) return;
    // The protocol's coordinates are fixed point; the core events carry their integer part.
    int x = (int)floor(e.event_x), y = (int)floor(e.event_y);
    i64 root_x = (i64)floor(e.root_x), root_y = (i64)floor(e.root_y);
    switch (e.evtype) {
    case XI_Motion: {
        bool scrolled = scroll(e, root_x, root_y);
        // A scroll alone leaves the pointer where it was.
        bool moved = XIMaskIsSet(e.valuators.mask, 0) || XIMaskIsSet(e.valuators.mask, 1);
        if (!scrolled || moved) x11_pointer_moved(x, y, root_x, root_y);
        break;
    }
    case XI_ButtonPress:
    case XI_ButtonRelease:
        if ((e.flags & XIPointerEmulated) && e.detail >= Button4 && e.detail <= Button5 + 2) return;
        x11_pointer_button((unsigned)e.detail, e.evtype == XI_ButtonPress, x, y, root_x, root_y, e.time);
        break;
    default: break;
    }
}

}  // namespace

void x11_xinput_select(Window window) {
    x11_state.xi_opcode = 0;
    forget_devices();
    if (!xinput_usable()) return;
    int opcode = 0, first_event = 0, first_error = 0;
    if (!x11.XQueryExtension(x11_state.display, "XInputExtension", &opcode, &first_event, &first_error)) return;
    int major = 2, minor = 1;
    if (x11.XIQueryVersion(x11_state.display, &major, &minor) != Success) return;
    if (major < 2 || (major == 2 && minor < 1)) return;  // 2.0 has no scroll valuators

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_Motion);
    XISetMask(bits, XI_ButtonPress);
    XISetMask(bits, XI_ButtonRelease);
    XIEventMask mask = {XIAllMasterDevices, (int)sizeof bits, bits};
    if (x11.XISelectEvents(x11_state.display, window, &mask, 1) != Success) return;
    // A device plugged in or changed may reuse an id with other classes.
    unsigned char root_bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(root_bits, XI_HierarchyChanged);
    XISetMask(root_bits, XI_DeviceChanged);
    XIEventMask root_mask = {XIAllDevices, (int)sizeof root_bits, root_bits};
    x11.XISelectEvents(x11_state.display, x11_state.root, &root_mask, 1);
    x11_state.xi_opcode = opcode;
}

bool x11_xinput_handle_event(XEvent *event) {
    if (!x11_state.xi_opcode || event->type != GenericEvent) return false;
    XGenericEventCookie *cookie = &event->xcookie;
    if (cookie->extension != x11_state.xi_opcode) return false;
    if (!x11.XGetEventData(x11_state.display, cookie)) return true;
    switch (cookie->evtype) {
    case XI_Motion:
    case XI_ButtonPress:
    case XI_ButtonRelease: on_device_event(*(const XIDeviceEvent *)cookie->data); break;
    case XI_HierarchyChanged:
    case XI_DeviceChanged: forget_devices(); break;
    default: break;
    }
    x11.XFreeEventData(x11_state.display, cookie);
    return true;
}
