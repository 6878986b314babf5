// The one top-level window: its placement on the monitors, its properties for
// the window manager (protocols, class, title, pid, drop awareness, always on
// top), its DPI, and the rectangles kept in the WindowRecord.
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "foundation/log.h"
#include "platform/back_buffer.h"
#include "x11_internal.h"

namespace {

enum { MAX_MONITORS = 16, MAX_TITLE_UNITS = 511, CLASS_BACKGROUND = 0x646464 };

struct Monitor {
    i64 x, y, width, height;            // the whole monitor
    i64 work_x, work_y, work_w, work_h; // the part the window manager leaves free
    bool primary;
};

i64 list_monitors(Monitor *out) {
    Display *d = x11_state.display;
    i64 count = 0;
    int event_base = 0, error_base = 0;
    if (x11.XRRQueryExtension && x11.XRRGetMonitors && x11.XRRFreeMonitors &&
        x11.XRRQueryExtension(d, &event_base, &error_base)) {
        int n = 0;
        XRRMonitorInfo *info = x11.XRRGetMonitors(d, x11_state.root, True, &n);
        for (int i = 0; info && i < n && count < MAX_MONITORS; i++) {
            if (info[i].width <= 0 || info[i].height <= 0) continue;
            out[count++] = Monitor{info[i].x, info[i].y, info[i].width, info[i].height,
                                   0, 0, 0, 0, info[i].primary != 0};
        }
        if (info) x11.XRRFreeMonitors(info);
    }
    if (count == 0) {
        Screen *s = ScreenOfDisplay(d, x11_state.screen);
        out[count++] = Monitor{0, 0, WidthOfScreen(s), HeightOfScreen(s), 0, 0, 0, 0, true};
    }

    // _NET_WORKAREA is one rectangle per desktop over the whole screen; each
    // monitor's work area is its part of the current desktop's rectangle.
    long desktop = 0;
    x11_read_longs(x11_state.root, x11_state.atoms.net_current_desktop, XA_CARDINAL, &desktop, 1);
    if (desktop < 0 || desktop > 63) desktop = 0;
    long areas[64 * 4];
    i64 n = x11_read_longs(x11_state.root, x11_state.atoms.net_workarea, XA_CARDINAL, areas, 64 * 4);
    bool have_area = n >= desktop * 4 + 4;
    const long *area = have_area ? areas + desktop * 4 : nullptr;
    for (i64 i = 0; i < count; i++) {
        Monitor &m = out[i];
        i64 x0 = m.x, y0 = m.y, x1 = m.x + m.width, y1 = m.y + m.height;
        if (area && area[2] > 0 && area[3] > 0) {
            i64 ax0 = area[0], ay0 = area[1], ax1 = ax0 + area[2], ay1 = ay0 + area[3];
            if (ax0 < x1 && ax1 > x0 && ay0 < y1 && ay1 > y0) {
                x0 = x0 > ax0 ? x0 : ax0;
                y0 = y0 > ay0 ? y0 : ay0;
                x1 = x1 < ax1 ? x1 : ax1;
                y1 = y1 < ay1 ? y1 : ay1;
            }
        }
        m.work_x = x0, m.work_y = y0, m.work_w = x1 - x0, m.work_h = y1 - y0;
    }
    return count;
}

struct Placement {
    i64 x, y, width, height;
};

Placement place_window(const WindowWish &wish) {
    Monitor monitors[MAX_MONITORS];
    i64 count = list_monitors(monitors);
    Placement p{wish.x, wish.y, wish.width < 1 ? 1 : wish.width, wish.height < 1 ? 1 : wish.height};
    // The X protocol carries sizes in 16 bits and positions in signed 16 bits.
    if (p.width > 32767) p.width = 32767;
    if (p.height > 32767) p.height = 32767;
    if (wish.x == INT32_MIN || wish.x == INT32_MAX || wish.y == INT32_MIN || wish.y == INT32_MAX) {
        const Monitor *primary = &monitors[0];
        for (i64 i = 0; i < count; i++)
            if (monitors[i].primary) {
                primary = &monitors[i];
                break;
            }
        // A first start's size may be more than the screen holds (the default
        // size at twice the interface size on a small screen): the work area
        // bounds it, so the window opens whole.
        if (primary->work_w > 0 && p.width > primary->work_w) p.width = primary->work_w;
        if (primary->work_h > 0 && p.height > primary->work_h) p.height = primary->work_h;
        p.x = primary->work_x + primary->work_w / 2 - p.width / 2;
        p.y = primary->work_y + primary->work_h / 2 - p.height / 2;
    }
    // A wished position is kept as it is: the monitor nearest to it only decides
    // the frame size at its DPI elsewhere, and on X11 the frame belongs to the
    // window manager, so the outer rectangle starts equal to the client one.
    if (p.x < -32768) p.x = -32768;
    if (p.x > 32767) p.x = 32767;
    if (p.y < -32768) p.y = -32768;
    if (p.y > 32767) p.y = 32767;
    return p;
}

// Xft.dpi from the RESOURCE_MANAGER string ("Xft.dpi:\t96\n" among other lines);
// 0 when no such line is there.
i32 resource_dpi(void) {
    X11Property p;
    i32 dpi = 0;
    if (!x11_get_property(x11_state.root, x11_state.atoms.resource_manager, 0, 1 << 16, false, XA_STRING, &p))
        return dpi;
    const unsigned long count = p.count;
    if (p.data && p.type == XA_STRING && p.format == 8) {
        const char *text = (const char *)p.data;
        const char key[] = "Xft.dpi:";
        for (unsigned long i = 0; i + sizeof key - 1 <= count; i++) {
            if ((i > 0 && text[i - 1] != '\n') || memcmp(text + i, key, sizeof key - 1) != 0) continue;
            unsigned long j = i + sizeof key - 1;
            while (j < count && (text[j] == ' ' || text[j] == '\t')) j++;
            i64 value = 0;
            while (j < count && text[j] >= '0' && text[j] <= '9' && value < 100000) value = value * 10 + (text[j++] - '0');
            // Fractions ("96.5") are cut; nonsense falls back to the standard 96.
            dpi = value >= 24 && value <= 2400 ? (i32)value : 96;
            break;
        }
    }
    x11_free_property(&p);
    return dpi;
}

void set_string_property(Window w, Atom property, Atom type, const char *text, i64 length) {
    x11.XChangeProperty(x11_state.display, w, property, type, 8, PropModeReplace,
                        (const unsigned char *)text, (int)length);
}

void set_long_property(Window w, Atom property, Atom type, const long *values, int count) {
    x11.XChangeProperty(x11_state.display, w, property, type, 32, PropModeReplace,
                        (const unsigned char *)values, count);
}

// Static gravity: the position asked for is the client area's, wherever the
// window manager puts its frame, so a position kept from the last run brings
// the window back to the same place rather than one frame further on.
// The hints replace each other whole: a later one (the minimum size) still
// names the position the window was made at, or a window manager may take the
// window for one without a place and put it elsewhere.
Placement created_at;

void set_size_hints(Window w, const Placement *p, i64 min_width, i64 min_height) {
    if (!x11.XSetWMNormalHints) return;
    if (p) created_at = *p;
    XSizeHints hints = {};
    hints.flags = PMinSize | PWinGravity | USPosition | USSize | PPosition | PSize;
    hints.x = (int)created_at.x, hints.y = (int)created_at.y;
    hints.width = (int)created_at.width, hints.height = (int)created_at.height;
    hints.min_width = (int)min_width, hints.min_height = (int)min_height;
    hints.win_gravity = StaticGravity;
    x11.XSetWMNormalHints(x11_state.display, w, &hints);
}

void set_wm_properties(Window w, const WindowWish &wish, const Placement &p) {
    const X11Atoms &a = x11_state.atoms;
    Atom protocols[2] = {a.wm_delete_window, a.net_wm_ping};
    x11.XSetWMProtocols(x11_state.display, w, protocols, 2);
    static const char wm_class[] = "pellimo\0Pellimo";
    set_string_property(w, XA_WM_CLASS, XA_STRING, wm_class, sizeof wm_class);
    long pid = (long)getpid();
    set_long_property(w, a.net_wm_pid, XA_CARDINAL, &pid, 1);
    // _NET_WM_PID only identifies a process together with the machine it runs on.
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0 && host[0])
        set_string_property(w, a.wm_client_machine, XA_STRING, host, (i64)strlen(host));
    // A launcher that shows a busy cursor for this start waits for its ID on the
    // window; dialogs started later are not part of this start.
    const char *startup_id = getenv("DESKTOP_STARTUP_ID");
    if (startup_id && startup_id[0]) {
        snprintf(x11_state.startup_id, sizeof x11_state.startup_id, "%s", startup_id);
        set_string_property(w, a.net_startup_id, a.utf8_string, x11_state.startup_id,
                            (i64)strlen(x11_state.startup_id));
    }
    unsetenv("DESKTOP_STARTUP_ID");
    long xdnd_version = 5;
    set_long_property(w, a.xdnd_aware, XA_ATOM, &xdnd_version, 1);
    if (wish.always_on_top) {
        long above = (long)a.net_wm_state_above;
        set_long_property(w, a.net_wm_state, XA_ATOM, &above, 1);
    }
    set_size_hints(w, &p, 1, 1);
}

// Tells the launcher the start is complete: "remove: ID=..." in 20-byte client
// messages to the root window, the first of one type and the rest of another.
void end_startup_notification(Window w) {
    if (!x11_state.startup_id[0]) return;
    char message[sizeof x11_state.startup_id * 2 + 16] = "remove: ID=\"";
    size_t n = strlen(message);
    for (const char *c = x11_state.startup_id; *c && n + 3 < sizeof message; c++) {
        if (*c == '"' || *c == '\\') message[n++] = '\\';
        message[n++] = *c;
    }
    message[n++] = '"';
    message[n++] = 0;  // the terminating byte is part of the message
    for (size_t at = 0; at < n; at += 20) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = at == 0 ? x11_state.atoms.net_startup_info_begin : x11_state.atoms.net_startup_info;
        event.xclient.format = 8;
        memcpy(event.xclient.data.b, message + at, n - at < 20 ? n - at : 20);
        x11.XSendEvent(x11_state.display, x11_state.root, False, PropertyChangeMask, &event);
    }
    x11_state.startup_id[0] = 0;
}

}  // namespace

// Opened by the first key press, not at start-up: the built-in input method
// reads and parses the locale's whole compose table, which would otherwise
// be most of the time before the first frame.
void x11_open_input_method(void) {
    if (x11_state.input_method_opened || !x11_state.window) return;
    x11_state.input_method_opened = true;
    const Window w = x11_state.xwindow;
    if (!x11.XOpenIM || !x11.XCreateIC) return;
    // Input methods and compose tables follow the user's character locale; Pellimo
    // itself keeps all text in UTF-8 whatever the locale says.
    setlocale(LC_CTYPE, "");
    if (x11.XSupportsLocale && !x11.XSupportsLocale()) setlocale(LC_CTYPE, "C");
    if (x11.XSetLocaleModifiers) x11.XSetLocaleModifiers("");
    XIM im = x11.XOpenIM(x11_state.display, nullptr, nullptr, nullptr);
    if (!im && x11.XSetLocaleModifiers) {
        // The configured input method is not running: the built-in one still
        // composes characters from the keyboard map.
        x11.XSetLocaleModifiers("@im=none");
        im = x11.XOpenIM(x11_state.display, nullptr, nullptr, nullptr);
    }
    if (!im) return;
    x11_state.input_method = im;
    x11_state.input_context = x11.XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                            XNClientWindow, w, XNFocusWindow, w, (void *)nullptr);
    if (x11_state.input_context && (x11_state.window->flags & WINDOW_FOCUSED) && x11.XSetICFocus)
        x11.XSetICFocus(x11_state.input_context);
}

void platform_set_window_icon(WindowRecord *window, const Image *sheet, const i64 *sizes, i64 count) {
    if (!window || !(window->flags & WINDOW_ALIVE) || !x11_state.display || !sheet || !sheet->pixels) return;
    // Width, height, then the rows as one 32-bit ARGB value in each long, the
    // host's own order.
    i64 longs = 0, x = 0;
    for (i64 i = 0; i < count; i++) {
        if (sizes[i] <= 0 || x + sizes[i] > sheet->width || sizes[i] > sheet->height) return;
        longs += 2 + sizes[i] * sizes[i];
        x += sizes[i];
    }
    long *data = (long *)mem_alloc((u64)longs * sizeof(long));
    if (!data) return;
    long *out = data;
    x = 0;
    for (i64 i = 0; i < count; i++) {
        i64 size = sizes[i];
        *out++ = (long)size, *out++ = (long)size;
        for (i64 row = 0; row < size; row++)
            for (i64 column = 0; column < size; column++)
            {
                u32 pixel;
                memcpy(&pixel, sheet->pixels + ((row * sheet->width + x + column) * 4), 4);
                *out++ = (long)(unsigned long)pixel;
            }
        x += size;
    }
    set_long_property(x11_state.xwindow, x11_state.atoms.net_wm_icon, XA_CARDINAL, data, (int)longs);
    x11.XFlush(x11_state.display);
    mem_free(data);
}

bool x11_get_property(Window window, Atom property, long offset, long length, bool remove, Atom type,
                      X11Property *out) {
    *out = X11Property{None, 0, 0, 0, nullptr};
    if (x11.XGetWindowProperty(x11_state.display, window, property, offset, length, remove ? True : False, type,
                               &out->type, &out->format, &out->count, &out->after, &out->data) == Success)
        return true;
    *out = X11Property{None, 0, 0, 0, nullptr};
    return false;
}

void x11_free_property(X11Property *property) {
    if (property->data) x11.XFree(property->data);
    property->data = nullptr;
}

i64 x11_read_longs(Window window, Atom property, Atom type, long *out, i64 capacity) {
    X11Property p;
    if (!x11_get_property(window, property, 0, capacity, false, type, &p)) return 0;
    i64 n = 0;
    if (p.data && p.type == type && p.format == 32) {
        n = (i64)p.count < capacity ? (i64)p.count : capacity;
        memcpy(out, p.data, (size_t)n * sizeof(long));
    }
    x11_free_property(&p);
    return n;
}

// Without a desktop's Xft.dpi, the screen's size in millimetres tells; a
// server that reports none (or nonsense) counts as 96.
static i32 screen_dpi(void) {
    Screen *s = ScreenOfDisplay(x11_state.display, x11_state.screen);
    i64 mm = WidthMMOfScreen(s), px = WidthOfScreen(s);
    if (mm <= 0 || px <= 0) return 96;
    i64 dpi = (px * 254 + mm * 5) / (mm * 10);
    return dpi >= 24 && dpi <= 2400 ? (i32)dpi : 96;
}

i32 platform_desktop_dpi(void) {
    if (!x11_state.display) return 96;
    i32 dpi = resource_dpi();
    return dpi ? dpi : screen_dpi();
}

void x11_update_dpi(WindowRecord *window) { window->dpi_percent = platform_desktop_dpi() * 100 / 96; }

void x11_refresh_rectangles(WindowRecord *window) {
    int x = 0, y = 0;
    Window child = None;
    if (x11.XTranslateCoordinates(x11_state.display, x11_state.xwindow, x11_state.root, 0, 0, &x, &y, &child)) {
        window->client_x = x;
        window->client_y = y;
    }
    // The frame belongs to the window manager; _NET_FRAME_EXTENTS tells its size
    // (left, right, top, bottom) when one is running.
    long extents[4] = {};
    if (x11_read_longs(x11_state.xwindow, x11_state.atoms.net_frame_extents, XA_CARDINAL, extents, 4) != 4)
        memset(extents, 0, sizeof extents);
    for (long &e : extents)
        if (e < 0 || e > 4096) e = 0;
    window->window_x = window->client_x - extents[0];
    window->window_y = window->client_y - extents[2];
    window->window_width = window->client_width + extents[0] + extents[1];
    window->window_height = window->client_height + extents[2] + extents[3];
}

WindowRecord *platform_create_window(WindowWish wish, Span title) {
    if (!x11_state.display || x11_state.window) return nullptr;
    Placement p = place_window(wish);
    WindowRecord *window = (WindowRecord *)mem_alloc_zeroed(sizeof(WindowRecord));
    if (!window) return nullptr;
    if (!back_buffer_allocate(&window->back_buffer, p.width, p.height)) {
        mem_free(window);
        return nullptr;
    }

    XSetWindowAttributes attributes = {};
    attributes.background_pixel = x11_pack_pixel(&x11_state.pixel_format, CLASS_BACKGROUND);
    // In a 32-bit visual the top byte is alpha; the back buffer's pixels are
    // opaque, and so must the background be under a compositor.
    if (x11_state.depth == 32) attributes.background_pixel |= 0xff000000ul;
    unsigned long attribute_mask = CWBackPixel | CWBitGravity | CWEventMask;
    // A visual other than the root's needs a colormap and a border of its own,
    // or the server refuses the window.
    if (x11_state.colormap) {
        attributes.colormap = x11_state.colormap;
        attributes.border_pixel = 0;
        attribute_mask |= CWColormap | CWBorderPixel;
    }
    // The server keeps the old content at the top-left on a resize, as the back
    // buffer does, so only the newly uncovered strip waits for the repaint.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    Window w = x11.XCreateWindow(x11_state.display, x11_state.root, (int)p.x, (int)p.y, (unsigned)p.width,
                                 (unsigned)p.height, 0, x11_state.depth, InputOutput, x11_state.visual,
                                 attribute_mask, &attributes);
    if (!w) {
        back_buffer_free(&window->back_buffer);
        mem_free(window);
        return nullptr;
    }
    x11_state.xwindow = w;
    x11_state.window = window;
    memset(x11_state.keys_down, 0, sizeof x11_state.keys_down);
    memset(x11_state.last_press_time, 0, sizeof x11_state.last_press_time);

    window->client_x = p.x, window->client_y = p.y;
    window->client_width = p.width, window->client_height = p.height;
    window->window_x = p.x, window->window_y = p.y;
    window->window_width = p.width, window->window_height = p.height;
    window->flags = WINDOW_ALIVE | WINDOW_FOCUSED | WINDOW_HAS_BACK_BUFFER;
    if (wish.always_on_top) window->flags |= WINDOW_ALWAYS_ON_TOP;
    if (wish.snap_to_edges) window->flags |= WINDOW_SNAP_TO_EDGES;
    x11_update_dpi(window);

    set_wm_properties(w, wish, p);
    platform_set_title(window, title);
    x11_xinput_select(w);
    if (x11.XkbSetDetectableAutoRepeat) {
        Bool supported = False;
        x11.XkbSetDetectableAutoRepeat(x11_state.display, True, &supported);
        x11_state.detectable_repeat = supported;
    }
    x11_presenter_init();
    x11.XMapWindow(x11_state.display, w);
    end_startup_notification(w);
    x11.XFlush(x11_state.display);
    return window;
}

void platform_set_title(WindowRecord *window, Span title) {
    if (!window || !(window->flags & WINDOW_ALIVE) || !x11_state.display) return;
    // A title that is not valid UTF-8 or does not fit 511 UTF-16 units shows empty.
    u16 units[MAX_TITLE_UNITS + 1];
    i64 length = title.length > 0 && title.pointer ? title.length : 0;
    bool malformed = false;
    i64 n = x11_utf8_to_utf16(title.pointer, length, units, MAX_TITLE_UNITS + 1, &malformed);
    i64 valid = n > MAX_TITLE_UNITS || malformed ? 0 : length;
    const char *text = valid ? title.pointer : "";
    set_string_property(x11_state.xwindow, x11_state.atoms.net_wm_name, x11_state.atoms.utf8_string, text, valid);
    // WM_NAME is Latin-1 for older window managers; plain ASCII is both.
    bool ascii = true;
    for (i64 i = 0; i < valid; i++) ascii = ascii && (u8)text[i] < 0x80;
    set_string_property(x11_state.xwindow, XA_WM_NAME, ascii ? XA_STRING : x11_state.atoms.utf8_string, text, valid);
    x11.XFlush(x11_state.display);
}

void platform_set_minimum_size(WindowRecord *window, i64 width, i64 height) {
    if (!window || !(window->flags & WINDOW_ALIVE) || !x11_state.display) return;
    set_size_hints(x11_state.xwindow, nullptr, width < 1 ? 1 : width, height < 1 ? 1 : height);
    x11.XFlush(x11_state.display);
}

void platform_set_always_on_top(WindowRecord *window, bool on) {
    if (!window || !(window->flags & WINDOW_ALIVE) || !x11_state.display) return;
    if (on)
        window->flags |= WINDOW_ALWAYS_ON_TOP;
    else
        window->flags &= ~(u32)WINDOW_ALWAYS_ON_TOP;
    // After mapping the state belongs to the window manager: ask it.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11_state.xwindow;
    event.xclient.message_type = x11_state.atoms.net_wm_state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = (long)x11_state.atoms.net_wm_state_above;
    event.xclient.data.l[3] = 1;           // request from an ordinary application
    x11.XSendEvent(x11_state.display, x11_state.root, False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x11.XFlush(x11_state.display);
}
