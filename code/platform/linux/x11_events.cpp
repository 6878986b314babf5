// The event loop's two halves (wait, dispatch) and the translation of X events
// into InputEvent records handed synchronously to the one event callback.
#include <errno.h>
#include <poll.h>
#include <string.h>

#include "platform/back_buffer.h"
#include "platform/linux/posix.h"
#include "x11_internal.h"

namespace {

// Double clicks use the server's timestamps, so a busy program does not turn two
// slow clicks into a double click because it read them late.
enum { DOUBLE_CLICK_MS = 400, DOUBLE_CLICK_BOX = 4 };

InputEvent make_event(u8 type) {
    InputEvent event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.window = x11_state.window;
    return event;
}

void send_pointer(i64 x, i64 y, u8 crossing) {
    InputEvent e = make_event(EVENT_POINTER_MOVED);
    e.pointer.x = x, e.pointer.y = y, e.pointer.crossing = crossing;
    x11_send_event(&e);
}

void on_motion(const XMotionEvent &m) { x11_pointer_moved(m.x, m.y, m.x_root, m.y_root); }

void on_crossing(const XCrossingEvent &c) {
    WindowRecord *w = x11_state.window;
    x11_scroll_forget_positions();
    if (c.type == EnterNotify) {
        if (w->flags & WINDOW_POINTER_INSIDE) return;
        w->flags |= WINDOW_POINTER_INSIDE;
        send_pointer(c.x_root, c.y_root, CROSSING_ENTERED);
    } else {
        if (!(w->flags & WINDOW_POINTER_INSIDE)) return;
        w->flags &= ~(u32)WINDOW_POINTER_INSIDE;
        send_pointer(c.x_root, c.y_root, CROSSING_LEFT);
    }
}

bool is_double_click(int index, int x, int y, Time server_time) {
    u32 time = (u32)server_time;
    u32 last = x11_state.last_press_time[index];
    i32 dx = x - x11_state.last_press_x[index], dy = y - x11_state.last_press_y[index];
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // Unsigned difference: the server's millisecond clock wraps after 49 days.
    bool twice = last != 0 && (u32)(time - last) < DOUBLE_CLICK_MS && dx < DOUBLE_CLICK_BOX && dy < DOUBLE_CLICK_BOX;
    if (twice) {
        x11_state.last_press_time[index] = 0;  // a third click starts over
    } else {
        x11_state.last_press_time[index] = time ? time : 1;
        x11_state.last_press_x[index] = x;
        x11_state.last_press_y[index] = y;
    }
    return twice;
}

void on_button(const XButtonEvent &b) {
    x11_pointer_button(b.button, b.type == ButtonPress, b.x, b.y, b.x_root, b.y_root, b.time);
}

void send_characters(const char *utf8, i64 length) {
    u16 units[512];
    bool malformed = false;
    i64 n = x11_utf8_to_utf16(utf8, length, units, 512, &malformed);
    if (n > 512) n = 512;
    for (i64 i = 0; i < n; i++) {
        u32 unit = units[i];
        // Backspace and Delete edit through their key events, never as text.
        if (unit == 8 || unit == 127) continue;
        if (unit == 13) unit = 10;
        InputEvent e = make_event(EVENT_CHARACTER);
        e.character.unit = unit;
        x11_send_event(&e);
    }
}

void lookup_characters(XKeyEvent *k) {
    char text[256];
    KeySym sym = NoSymbol;
    int length = 0;
    if (x11_state.input_context && x11.Xutf8LookupString) {
        Status status = 0;
        length = x11.Xutf8LookupString(x11_state.input_context, k, text, sizeof text - 1, &sym, &status);
        if (status != XLookupChars && status != XLookupBoth) length = 0;
        if (length < 0 || length >= (int)sizeof text) length = 0;  // XBufferOverflow: text too long, dropped
        send_characters(text, length);
        return;
    }
    // Without an input method the text is Latin-1, one byte per character.
    length = x11.XLookupString(k, text, sizeof text - 1, &sym, nullptr);
    char utf8[2 * sizeof text];
    i64 n = 0;
    for (int i = 0; i < length && i < (int)sizeof text; i++) {
        u8 c = (u8)text[i];
        if (c < 0x80) {
            utf8[n++] = (char)c;
        } else {
            utf8[n++] = (char)(0xc0 | (c >> 6));
            utf8[n++] = (char)(0x80 | (c & 0x3f));
        }
    }
    send_characters(utf8, n);
}

// Without detectable auto-repeat a held key arrives as release-press pairs with
// one timestamp; such a release is swallowed so the press reads as a repeat.
bool is_repeat_release(const XKeyEvent &k) {
    if (x11_state.detectable_repeat || !x11.XEventsQueued || !x11.XPeekEvent) return false;
    if (x11.XEventsQueued(x11_state.display, QueuedAfterReading) == 0) return false;
    XEvent next;
    x11.XPeekEvent(x11_state.display, &next);
    return next.type == KeyPress && next.xkey.keycode == k.keycode && next.xkey.time == k.time;
}

void on_key(XKeyEvent *k) {
    bool press = k->type == KeyPress;
    if (!press && is_repeat_release(*k)) return;
    u8 &down = x11_state.keys_down[k->keycode & 0xff];
    bool was_down = down != 0;
    // Noted before the program sees the key: a press that opens a dialog or
    // runs a save dispatches the release inside the callback.
    down = press ? 1 : 0;
    u16 vk = x11_virtual_key(k);
    if (vk) {
        InputEvent e = make_event(EVENT_KEY);
        e.key.state = !press ? KEY_RELEASED : was_down ? KEY_REPEATED : KEY_PRESSED;
        e.key.key = vk;
        x11_send_event(&e);
    }
    if (press) lookup_characters(k);
}

Bool note_later_configure(Display *, XEvent *event, XPointer found) {
    if (event->type == ConfigureNotify && event->xconfigure.window == x11_state.xwindow) *(bool *)found = true;
    return False;  // only looks; the queue stays as it is
}

// An interactive resize queues many configurations; only the last one needs a
// new buffer and a repaint, and it carries everything the earlier ones did.
bool later_configure_queued(void) {
    if (!x11.XCheckIfEvent) return false;
    bool found = false;
    XEvent unused;
    x11.XCheckIfEvent(x11_state.display, &unused, note_later_configure, (XPointer)&found);
    return found;
}

void on_configure(const XConfigureEvent &c) {
    if (later_configure_queued()) return;
    WindowRecord *w = x11_state.window;
    i64 old_x = w->client_x, old_y = w->client_y;
    bool resized = c.width != w->client_width || c.height != w->client_height;
    w->client_width = c.width;
    w->client_height = c.height;
    x11_refresh_rectangles(w);
    if (w->client_x != old_x || w->client_y != old_y) {
        InputEvent e = make_event(EVENT_WINDOW_MOVED);
        x11_send_event(&e);
    }
    if (!resized || (w->flags & WINDOW_MINIMIZED)) return;
    // A refused size keeps the old buffer; presentation clips to what exists.
    back_buffer_resize(&w->back_buffer, w->client_width, w->client_height);
    InputEvent e = make_event(EVENT_WINDOW_RESIZED);
    x11_send_event(&e);
}

void on_map_change(bool mapped) {
    WindowRecord *w = x11_state.window;
    if (!mapped) {
        w->flags |= WINDOW_MINIMIZED;
        return;
    }
    if (!(w->flags & WINDOW_MINIMIZED)) return;  // the first mapping is no restore
    w->flags &= ~(u32)WINDOW_MINIMIZED;
    x11_refresh_rectangles(w);
    back_buffer_resize(&w->back_buffer, w->client_width, w->client_height);
    InputEvent e = make_event(EVENT_WINDOW_RESIZED);
    x11_send_event(&e);
}

void on_focus(const XFocusChangeEvent &f) {
    // Focus moves caused by keyboard grabs and pointer focus are not real changes.
    if (f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer) return;
    WindowRecord *w = x11_state.window;
    bool gained = f.type == FocusIn;
    if (gained) {
        w->flags |= WINDOW_FOCUSED;
        if (x11_state.input_context && x11.XSetICFocus) x11.XSetICFocus(x11_state.input_context);
    } else {
        w->flags &= ~(u32)WINDOW_FOCUSED;
        if (x11_state.input_context && x11.XUnsetICFocus) x11.XUnsetICFocus(x11_state.input_context);
        // Releases that happen elsewhere never reach us; the next press is new.
        memset(x11_state.keys_down, 0, sizeof x11_state.keys_down);
    }
    InputEvent e = make_event(EVENT_FOCUS);
    e.focus.gained = gained ? 1 : 0;
    x11_send_event(&e);
}

void on_client_message(const XClientMessageEvent &c) {
    const X11Atoms &a = x11_state.atoms;
    if (c.message_type != a.wm_protocols || c.format != 32) return;
    Atom protocol = (Atom)c.data.l[0];
    if (protocol == a.wm_delete_window) {
        // Only a request: the program may ask about unsaved work first, so
        // the window stays until it is destroyed.
        InputEvent e = make_event(EVENT_WINDOW_CLOSED);
        x11_send_event(&e);
    } else if (protocol == a.net_wm_ping) {
        // Answering tells the window manager the program is not hung.
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xclient = c;
        reply.xclient.window = x11_state.root;
        x11.XSendEvent(x11_state.display, x11_state.root, False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    }
}

void on_property(const XPropertyEvent &p) {
    if (p.atom != x11_state.atoms.net_wm_state) return;
    long atoms[64];
    i64 count = x11_read_longs(x11_state.xwindow, p.atom, XA_ATOM, atoms, 64);
    int maximized = 0;
    for (i64 i = 0; i < count; i++)
        if ((Atom)atoms[i] == x11_state.atoms.net_wm_state_maximized_vert ||
            (Atom)atoms[i] == x11_state.atoms.net_wm_state_maximized_horz)
            maximized++;
    WindowRecord *w = x11_state.window;
    if (maximized == 2) w->flags |= WINDOW_MAXIMIZED;
    else w->flags &= ~(u32)WINDOW_MAXIMIZED;
}

void handle_event(XEvent *event) {
    // XInput events carry no window in the common header; they are told apart first.
    if (x11_xinput_handle_event(event)) return;
    if (event->type == KeyPress && event->xany.window == x11_state.xwindow) x11_open_input_method();
    if (x11.XFilterEvent && x11.XFilterEvent(event, None)) return;  // consumed by the input method
    if (event->type == MappingNotify) {
        if (x11.XRefreshKeyboardMapping) x11.XRefreshKeyboardMapping(&event->xmapping);
        return;
    }
    // Clipboard traffic arrives on windows of its own and of other programs.
    if (x11_selection_handle_event(event)) return;
    if (x11_is_presenter_event(event)) return;
    WindowRecord *w = x11_state.window;
    if (!w || !(w->flags & WINDOW_ALIVE) || event->xany.window != x11_state.xwindow) return;
    switch (event->type) {
    case MotionNotify: on_motion(event->xmotion); break;
    case EnterNotify:
    case LeaveNotify: on_crossing(event->xcrossing); break;
    case ButtonPress:
    case ButtonRelease: on_button(event->xbutton); break;
    case KeyPress:
    case KeyRelease: on_key(&event->xkey); break;
    case ConfigureNotify: on_configure(event->xconfigure); break;
    case MapNotify: on_map_change(true); break;
    case UnmapNotify: on_map_change(false); break;
    case FocusIn:
    case FocusOut: on_focus(event->xfocus); break;
    case ClientMessage: on_client_message(event->xclient); break;
    case PropertyNotify: on_property(event->xproperty); break;
    case Expose:
        // Before the program's first frame the back buffer holds nothing to
        // show, and reading it would only fault in pages the repaint that
        // follows writes anyway (and presents whole).
        if (event->xexpose.count == 0 && x11_state.presenter.drawn) platform_present_whole(w);
        break;
    default: break;
    }
}

}  // namespace

void x11_pointer_moved(int x, int y, i64 root_x, i64 root_y) {
    WindowRecord *w = x11_state.window;
    u8 crossing = CROSSING_NONE;
    // While a button is held the server keeps reporting motion outside the
    // window; only a move inside it counts as entering.
    bool inside = x >= 0 && y >= 0 && x < w->client_width && y < w->client_height;
    if (!(w->flags & WINDOW_POINTER_INSIDE) && inside) {
        w->flags |= WINDOW_POINTER_INSIDE;
        crossing = CROSSING_ENTERED;
    }
    send_pointer(root_x, root_y, crossing);
}

void x11_send_wheel(i64 root_x, i64 root_y, int direction, bool horizontal) {
    InputEvent e = make_event(EVENT_WHEEL);
    e.wheel.x = root_x, e.wheel.y = root_y;
    e.wheel.direction = direction;
    e.wheel.horizontal = horizontal;
    x11_send_event(&e);
}

void x11_pointer_button(unsigned button, bool press, int x, int y, i64 root_x, i64 root_y, Time time) {
    // Buttons 4 and 5 are the wheel, 6 and 7 the horizontal wheel (or a
    // touchpad's sideways scroll); a step arrives as press and release.
    if (button >= Button4 && button <= Button5 + 2) {
        if (press) x11_send_wheel(root_x, root_y, button == Button4 || button == Button5 + 1 ? 1 : -1, button > Button5);
        return;
    }
    static const u16 codes[3] = {BUTTON_LEFT, BUTTON_MIDDLE, BUTTON_RIGHT};
    if (button < Button1 || button > Button3) return;
    int index = (int)button - Button1;
    InputEvent e = make_event(EVENT_BUTTON);
    e.button.state = press ? KEY_PRESSED : KEY_RELEASED;
    e.button.button = codes[index];
    e.button.x = root_x, e.button.y = root_y;
    e.button.double_click = press && is_double_click(index, x, y, time) ? 1 : 0;
    x11_send_event(&e);
}

void x11_handle_event(XEvent *event) { handle_event(event); }

void x11_send_event(InputEvent *event) {
    if (x11_state.callback) x11_state.callback(event);
}

void platform_destroy_window(WindowRecord *window) {
    if (window == x11_state.window) x11_close_window();
}

void x11_close_window(void) {
    WindowRecord *w = x11_state.window;
    if (!w || !(w->flags & WINDOW_ALIVE)) return;
    w->flags &= ~(u32)WINDOW_ALIVE;
    x11_presenter_release();
    back_buffer_free(&w->back_buffer);
    w->flags &= ~(u32)WINDOW_HAS_BACK_BUFFER;
    x11.XDestroyWindow(x11_state.display, x11_state.xwindow);
    x11.XFlush(x11_state.display);
    // The record stays valid for the program; only the platform forgets it.
    x11_state.window = nullptr;
    x11_state.xwindow = None;
}

void platform_set_event_callback(EventCallback callback) { x11_state.callback = callback; }

// The poll's limit: the nearer of the clipboard's deadline and the caller's
// wake time (-1 for none).
static int wait_limit_ms(i64 wake_us) {
    int selection = x11_selection_timeout_ms();
    if (wake_us < 0) return selection;
    i64 left = (wake_us - platform_microseconds() + 999) / 1000;
    int wake = left < 0 ? 0 : left > 1000000 ? 1000000 : (int)left;
    return selection < 0 || wake < selection ? wake : selection;
}

void platform_wait_for_events_until(i64 wake_us) {
    Display *d = x11_state.display;
    if (!d) return;
    // A descriptor of -1 is skipped by poll.
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {posix_wake_fd(), POLLIN, 0}};
    // XPending reads what arrived; data that holds no event (replies, errors)
    // sends us back to sleep. Clipboard transfers in flight wake us at their
    // deadlines, so a peer that goes silent is given up on even when nothing else happens.
    while (x11.XPending(d) == 0) {
        if (x11_selection_has_delivery() || platform_quit_requested()) return;
        if (wake_us >= 0 && platform_microseconds() >= wake_us) return;
        int ready = poll(fds, 2, wait_limit_ms(wake_us));
        if (ready < 0 && errno != EINTR) return;
        if (ready == 0) x11_selection_expire();
        if (ready > 0 && (fds[0].revents & (POLLERR | POLLNVAL))) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            posix_drain_wake();
            return;
        }
    }
}

void platform_wait_for_events(void) { platform_wait_for_events_until(-1); }

void platform_dispatch_events(void) {
    Display *d = x11_state.display;
    if (!d) return;
    while (x11.XPending(d) > 0) {
        XEvent event;
        x11.XNextEvent(d, &event);
        handle_event(&event);
    }
    x11_selection_deliver();
}
