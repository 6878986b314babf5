// The one top-level window: the class, placement on the monitors with the
// frame at the monitor's DPI, the rectangles kept in the WindowRecord, title,
// always-on-top, cursor, edge snapping and presentation of the back buffer.
#include <climits>
#include <cstring>

#include "platform/back_buffer.h"
#include "win32_internal.h"

namespace {

// The background is read as 0xRRGGBB, so 0x646464 gives red, green and blue of 100 each when the
// class brush is made.
enum { MONITOR_LIMIT = 16, TITLE_UNITS = 512, CLASS_BACKGROUND = 0x646464 };

struct Monitor {
    RECT area;  // the whole monitor
    RECT work;  // the part the task bar leaves free
    bool primary;
    u32 dpi;
};

// A fixed array, so listing the monitors allocates nothing; entries from count on are not
// initialised.
struct MonitorList {
    Monitor monitors[MONITOR_LIMIT];
    i64 count;
};

// Takes the monitor's own effective DPI first, then the screen device context's, then 96, the
// value Windows treats as 100 percent. Both lookups go through optional slots, hence the tests
// before the calls.
u32 monitor_dpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    if (w32.GetDpiForMonitor && w32.GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y) == S_OK && x) return x;
    if (w32.GetDeviceCaps) {
        HDC screen = w32.GetDC(nullptr);
        int dpi = screen ? w32.GetDeviceCaps(screen, LOGPIXELSX) : 0;
        if (screen) w32.ReleaseDC(nullptr, screen);
        if (dpi > 0) return (u32)dpi;
    }
    return 96;
}

// Enumeration callback; user carries the MonitorList being filled. Returning FALSE ends the
// enumeration, so a seventeenth monitor is left out instead of being written past the array.
BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM user) {
    MonitorList *list = (MonitorList *)user;
    if (list->count >= MONITOR_LIMIT) return FALSE;
    Monitor &m = list->monitors[list->count++];
    // The rectangle from the enumeration stands for both areas in case the details below cannot be
    // read.
    m = Monitor{*rect, *rect, false, 96};
    MONITORINFOEXW info = {};
    info.cbSize = sizeof info;
    if (w32.GetMonitorInfoW(monitor, &info)) {
        m.area = info.rcMonitor;
        m.work = info.rcWork;
        m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    }
    m.dpi = monitor_dpi(monitor);
    return TRUE;
}

void list_monitors(MonitorList *list) {
    list->count = 0;
    w32.EnumDisplayMonitors(nullptr, nullptr, add_monitor, (LPARAM)list);
    // At least one entry is guaranteed, which place_window relies on when it starts from
    // monitors[0].
    if (list->count == 0) {
        RECT all = {0, 0, w32.GetSystemMetrics(SM_CXSCREEN), w32.GetSystemMetrics(SM_CYSCREEN)};
        list->monitors[list->count++] = Monitor{all, all, true, 96};
    }
}

// Zero inside the half-open range, else the steps needed to get back in. For 0 to 1920, 1919 gives
// 0, 1920 gives 1 and -5 gives 5.
i64 distance_outside(i64 v, i64 low, i64 high) { return v < low ? low - v : v >= high ? v - high + 1 : 0; }

// The outer rectangle for a wished client rectangle: centred on the primary
// monitor's work area when asked, else grown by the frame at the DPI of the
// monitor nearest to the wished corner.
RECT place_window(const WindowWish &wish, DWORD style, DWORD ex_style) {
    MonitorList list;
    list_monitors(&list);
    i64 width = wish.width < 1 ? 1 : wish.width, height = wish.height < 1 ? 1 : wish.height;
    if (width > 32767) width = 32767;
    if (height > 32767) height = 32767;
    i64 x = wish.x, y = wish.y;
    // This choice stands when centring is asked for and no monitor is marked as primary.
    const Monitor *chosen = &list.monitors[0];
    // One extreme value in either coordinate is enough to ask for centring; the other coordinate
    // is then ignored too.
    if (wish.x == INT32_MIN || wish.x == INT32_MAX || wish.y == INT32_MIN || wish.y == INT32_MAX) {
        for (i64 i = 0; i < list.count; i++)
            if (list.monitors[i].primary) {
                chosen = &list.monitors[i];
                break;
            }
        const RECT &w = chosen->work;
        // It is the client area that gets centred, since the frame is added later. On a work area
        // from 0 to 1920 a width of 800 gives 960 - 400 = 560.
        x = w.left + (w.right - w.left) / 2 - width / 2;
        y = w.top + (w.bottom - w.top) / 2 - height / 2;
    } else {
        i64 best = INT64_MAX;
        for (i64 i = 0; i < list.count; i++) {
            const RECT &a = list.monitors[i].area;
            // The horizontal and vertical distances are added, so a monitor containing the corner
            // scores 0. On a tie the monitor listed first is kept.
            i64 d = distance_outside(x, a.left, a.right) + distance_outside(y, a.top, a.bottom);
            if (d < best) best = d, chosen = &list.monitors[i];
        }
    }
    // The corner is held to the signed 16-bit range; with the size limited above, the sums below
    // fit a LONG easily.
    if (x < -32768) x = -32768;
    if (x > 32767) x = 32767;
    if (y < -32768) y = -32768;
    if (y > 32767) y = 32767;
    RECT r = {(LONG)x, (LONG)y, (LONG)(x + width), (LONG)(y + height)};
    // Both calls grow the client rectangle outwards in place, so left and top move as well. The
    // fallback cannot be told a DPI and may size the frame differently on a monitor with another
    // scale.
    if (w32.AdjustWindowRectExForDpi) w32.AdjustWindowRectExForDpi(&r, style, FALSE, ex_style, chosen->dpi);
    else w32.AdjustWindowRectEx(&r, style, FALSE, ex_style);
    return r;
}

// The class is named after the program's full path, so two installations
// side by side never share one.
const wchar_t *class_name(void) {
    static wchar_t name[WIDE_PATH_UNITS];
    // Filled on first use. A failed query leaves the name empty, which makes register_class refuse
    // and lets the next call try again.
    if (!name[0]) GetModuleFileNameW(nullptr, name, WIDE_PATH_UNITS);
    return name;
}

// Registers the class once; a window created after an earlier one was closed reuses it.
bool register_class(void) {
    if (w32_state.class_registered) return true;
    if (!class_name()[0]) return false;
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    // CS_OWNDC gives the window a private device context, which is why one obtained at creation
    // can be kept in w32_state.dc until the window closes.
    c.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    c.lpfnWndProc = w32_window_procedure;
    c.hInstance = w32_state.instance;
    c.hbrBackground =
        w32.CreateSolidBrush(RGB(CLASS_BACKGROUND >> 16, (CLASS_BACKGROUND >> 8) & 0xff, CLASS_BACKGROUND & 0xff));
    c.lpszClassName = class_name();
    HICON icon = nullptr;
    // The class name is also the executable's path, so it serves to fetch the program's first
    // large icon. Without one, hIcon stays null and the system's default icon is shown.
    if (w32.ExtractIconExW && w32.ExtractIconExW(class_name(), 0, &icon, nullptr, 1) > 0) c.hIcon = icon;
    w32_state.class_registered = w32.RegisterClassExW(&c) != 0;
    return w32_state.class_registered;
}

// A title that does not convert becomes empty, so it never prevents the window from being created.
void convert_title(Span title, wchar_t (&out)[TITLE_UNITS]) {
    if (!wide_from_utf8(title, out, TITLE_UNITS)) out[0] = 0;
}

// The frame the system draws outside the visible border: the window rectangle
// less the extended frame bounds, per side.
RECT invisible_frame(void) {
    // The four fields hold thicknesses, not positions: an outer left of 100 and a visible left of
    // 107 give 7. All stay zero when the bounds cannot be read, and snapping then uses the outer
    // rectangle as it is.
    RECT frame = {0, 0, 0, 0}, outer, visible;
    if (!w32.DwmGetWindowAttribute || !w32.GetWindowRect(w32_state.hwnd, &outer)) return frame;
    if (w32.DwmGetWindowAttribute(w32_state.hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &visible, sizeof visible) != S_OK)
        return frame;
    frame = RECT{visible.left - outer.left, visible.top - outer.top, outer.right - visible.right,
                 outer.bottom - visible.bottom};
    return frame;
}

// Edge positions for the outer window rectangle at which its visible border meets the work area. A
// distance of 0 turns snapping off, because within() then accepts no value.
struct SnapTargets {
    LONG left, top, right, bottom;
    LONG distance;
};

SnapTargets snap_targets(const RECT &proposed) {
    POINT centre = {(proposed.left + proposed.right) / 2, (proposed.top + proposed.bottom) / 2};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    SnapTargets t = {0, 0, 0, 0, 0};
    if (!w32.GetMonitorInfoW(w32.MonitorFromPoint(centre, MONITOR_DEFAULTTONEAREST), &info)) return t;
    RECT frame = invisible_frame();
    const RECT &w = info.rcWork;
    // The targets lie outside the work area by the invisible frame: with 7 units on each side, a
    // work area from 0 to 1920 gives -7 and 1927.
    t = SnapTargets{w.left - frame.left, w.top - frame.top, w.right + frame.right, w.bottom + frame.bottom, 0};
    LONG width = t.right - t.left, height = t.bottom - t.top;
    // A 256th of the shorter side, rounded up: 1087 gives (1087 + 255) / 256 = 5.
    t.distance = ((width < height ? width : height) + 255) / 256;
    return t;
}

// The lower bound is included and the upper is not: target 0 with distance 5 accepts -5 to 4.
bool within(LONG v, LONG target, LONG d) { return v >= target - d && v < target + d; }

}  // namespace

// Needs no window, so it can be asked before one is created; the slots must already be bound.
i32 platform_desktop_dpi(void) {
    return (i32)monitor_dpi(w32.MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// Whole percent, rounded down: 96 gives 100, 120 gives 125 and 144 gives 150.
i32 w32_dpi_percent(u32 dpi) { return (i32)(dpi * 100 / 96); }

// Reads through w32_state.hwnd, which must be set first. Each query stands alone, and one that
// fails leaves its fields at their former values.
void w32_refresh_rectangles(WindowRecord *window) {
    RECT outer, client;
    if (w32.GetWindowRect(w32_state.hwnd, &outer)) {
        window->window_x = outer.left, window->window_y = outer.top;
        window->window_width = outer.right - outer.left, window->window_height = outer.bottom - outer.top;
    }
    if (w32.GetClientRect(w32_state.hwnd, &client)) {
        // A client rectangle starts at 0,0, so right and bottom are the size itself.
        window->client_width = client.right, window->client_height = client.bottom;
    }
    POINT origin = {0, 0};
    if (w32.ClientToScreen(w32_state.hwnd, &origin)) window->client_x = origin.x, window->client_y = origin.y;
}

// The origin follows the pointer unsnapped; the window lands on an edge while
// the origin is within the snap distance of it, keeping its size.
void w32_snap_moving(RECT *proposed) {
    RECT current;
    if (!w32.GetWindowRect(w32_state.hwnd, &current)) return;
    // The origin was recorded when the move began. With an edge at 0 and distance 5, an origin at
    // 3 is shown at 0; a further step of 3 takes it to 6 and frees the window. Testing the
    // proposed 3 instead would snap it back, and slow movement could never leave the edge.
    RECT &o = w32_state.move_origin;
    LONG dx = proposed->left - current.left, dy = proposed->top - current.top;
    o.left += dx, o.right += dx, o.top += dy, o.bottom += dy;
    SnapTargets t = snap_targets(o);
    LONG width = o.right - o.left, height = o.bottom - o.top;
    LONG x = o.left, y = o.top;
    // The left edge is tried before the right and the top before the bottom, so the first of each
    // pair wins when both are near.
    if (within(o.left, t.left, t.distance)) x = t.left;
    else if (within(o.right, t.right, t.distance)) x = t.right - width;
    if (within(o.top, t.top, t.distance)) y = t.top;
    else if (within(o.bottom, t.bottom, t.distance)) y = t.bottom - height;
    *proposed = RECT{x, y, x + width, y + height};
}

// Only the edges being dragged may snap, while the opposite ones stay put; a corner drag tests two
// edges independently. Unlike a move, this works on the proposed rectangle directly.
void w32_snap_sizing(WPARAM edge, RECT *proposed) {
    SnapTargets t = snap_targets(*proposed);
    bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    if (left && within(proposed->left, t.left, t.distance)) proposed->left = t.left;
    if (right && within(proposed->right, t.right, t.distance)) proposed->right = t.right;
    if (top && within(proposed->top, t.top, t.distance)) proposed->top = t.top;
    if (bottom && within(proposed->bottom, t.bottom, t.distance)) proposed->bottom = t.bottom;
}

WindowRecord *platform_create_window(WindowWish wish, Span title) {
    // There is one window at a time: a second request returns null until the first has been
    // closed.
    if (w32_state.window || !register_class()) return nullptr;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    DWORD ex_style = wish.always_on_top ? WS_EX_TOPMOST : 0;
    RECT outer = place_window(wish, style, ex_style);
    wchar_t wide_title[TITLE_UNITS];
    convert_title(title, wide_title);
    // Messages sent during this call find no record attached and get default handling, so no
    // events are reported for them. That is why size, position and DPI are read explicitly below.
    HWND hwnd = w32.CreateWindowExW(ex_style, class_name(), wide_title, style, outer.left, outer.top,
                                    outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                    w32_state.instance, nullptr);
    if (!hwnd) return nullptr;
    WindowRecord *w = (WindowRecord *)mem_alloc_zeroed(sizeof(WindowRecord));
    if (!w) {
        w32.DestroyWindow(hwnd);
        return nullptr;
    }
    w32_state.hwnd = hwnd;
    w32_state.dc = w32.GetDC(hwnd);
    // Asks the window itself, as it may have opened on another monitor than expected; then its
    // device context, then settles for 100 percent.
    u32 dpi = w32.GetDpiForWindow ? w32.GetDpiForWindow(hwnd) : 0;
    if (!dpi && w32.GetDeviceCaps && w32_state.dc) dpi = (u32)w32.GetDeviceCaps(w32_state.dc, LOGPIXELSX);
    w->dpi_percent = dpi ? w32_dpi_percent(dpi) : 100;
    w->flags = WINDOW_ALIVE;
    if (wish.always_on_top) w->flags |= WINDOW_ALWAYS_ON_TOP;
    if (wish.snap_to_edges) w->flags |= WINDOW_SNAP_TO_EDGES;
    w32_refresh_rectangles(w);
    w32.DragAcceptFiles(hwnd, TRUE);
    // Failure here does not fail the creation: the window is returned without the flag, and
    // presenting does nothing while there are no pixels.
    if (back_buffer_allocate(&w->back_buffer, w->client_width, w->client_height)) w->flags |= WINDOW_HAS_BACK_BUFFER;
    // Set before the record is attached, because from then on the window procedure handles
    // messages and its events take their window from here.
    w32_state.window = w;
    w32.SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)w);
    // Posted rather than sent, so the focus event comes out of a later dispatch, after the caller
    // has received the record.
    if (w32.GetFocus() == hwnd) w32.PostMessageW(hwnd, WM_PELLIMO_FOCUSED, 0, 0);
    return w;
}

void platform_set_title(WindowRecord *window, Span title) {
    // After a close w32_state.window is null, so a record kept by the caller is ignored here.
    if (!window || window != w32_state.window) return;
    wchar_t wide_title[TITLE_UNITS];
    convert_title(title, wide_title);
    w32.SetWindowTextW(w32_state.hwnd, wide_title);
}

// Only stores the limits; they are applied when the system next asks for the size limits, and the
// present size is not changed here. A width of 0 or less disables both limits, whatever the
// height.
void platform_set_minimum_size(WindowRecord *, i64 width, i64 height) {
    w32_state.min_client_width = width;
    w32_state.min_client_height = height;
}

// Windows asks for two icons: the small one of the title bar and the large one
// of Alt+Tab; each is the sheet's size nearest to what the system wants.
void platform_set_window_icon(WindowRecord *window, const Image *sheet, const i64 *sizes, i64 count) {
    if (!window || window != w32_state.window || !sheet || !sheet->pixels) return;
    if (!w32.CreateIcon || !w32.SendMessageW) return;
    static const struct {
        int metric;
        WPARAM which;
    } kinds[2] = {{SM_CXSMICON, ICON_SMALL}, {SM_CXICON, ICON_BIG}};
    for (const auto &kind : kinds) {
        // The smallest size at least as large as wanted, else the largest.
        i64 want = w32.GetSystemMetrics(kind.metric), best = -1, best_x = 0, x = 0;
        // The images lie side by side from the sheet's top left corner. x advances in the loop
        // header so that skipped entries still move it on.
        for (i64 i = 0; i < count; x += sizes[i], i++) {
            if (sizes[i] <= 0 || x + sizes[i] > sheet->width || sizes[i] > sheet->height) continue;
            bool fits = sizes[i] >= want, best_fits = best >= 0 && sizes[best] >= want;
            // With sizes 16, 32 and 48 and 20 wanted, 16 is taken first, 32 replaces it because it
            // is large enough, and 48 loses for being larger than needed. With 64 wanted, 48 wins.
            if (best < 0 || (fits && (!best_fits || sizes[i] < sizes[best])) ||
                (!fits && !best_fits && sizes[i] > sizes[best]))
                best = i, best_x = x;
        }
        if (best < 0) continue;
        i64 size = sizes[best];
        u8 *colour = (u8 *)mem_alloc((u64)(size * size * 4));
        // One bit per pixel, each row padded to 16 bits: size 20 needs 4 bytes a row, 80 in all.
        u8 *mask = (u8 *)mem_alloc_zeroed((u64)(((size + 15) / 16) * 2 * size));
        if (colour && mask) {
            // Copied row by row, since a sheet row is as wide as all the images together.
            for (i64 row = 0; row < size; row++)
                memcpy(colour + row * size * 4, sheet->pixels + (row * sheet->width + best_x) * 4, (size_t)size * 4);
            HICON icon = w32.CreateIcon(nullptr, (int)size, (int)size, 1, 32, mask, colour);
            if (icon) {
                // The message hands back the icon set before, which is destroyed so that repeated
                // calls do not pile up icons.
                HICON old = (HICON)w32.SendMessageW(w32_state.hwnd, WM_SETICON, kind.which, (LPARAM)icon);
                if (old && w32.DestroyIcon) w32.DestroyIcon(old);
            }
        }
        mem_free(colour);
        mem_free(mask);
    }
}

void platform_set_always_on_top(WindowRecord *window, bool on) {
    if (!window || window != w32_state.window) return;
    // The flags make the system ignore the zero position and size and leave the active window as
    // it is.
    w32.SetWindowPos(w32_state.hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (on) window->flags |= WINDOW_ALWAYS_ON_TOP;
    else window->flags &= ~(u32)WINDOW_ALWAYS_ON_TOP;
}

void platform_set_cursor(WindowRecord *, u8 slot) {
    // An unknown slot keeps the current cursor.
    if (slot >= CURSOR_SLOT_COUNT) return;
    w32_state.current_cursor = w32_state.cursors[slot];
    // Shown at once; the stored handle is what the window procedure sets again when the system
    // asks for a cursor over the client area.
    w32.SetCursor(w32_state.current_cursor);
}

// The bitmap handed over starts at R's first row and is exactly R's rows high,
// top to bottom: the source row is then 0 whether it is counted from the top
// or, as this call counts it on some systems, from the bottom.
void platform_present_rect(WindowRecord *window, i64 x, i64 y, i64 w, i64 h) {
    if (!window || window != w32_state.window || !(window->flags & WINDOW_ALIVE)) return;
    const BackBuffer &b = window->back_buffer;
    // A rectangle reaching outside the buffer is dropped whole, not clipped, since the copy would
    // read beyond the pixels.
    if (!b.pixels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > b.width || y + h > b.height) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = (LONG)b.width;
    // A negative height marks the rows as running from top to bottom.
    info.bmiHeader.biHeight = -(LONG)h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The pointer skips the y rows above, while x stays a source offset because biWidth is the
    // full buffer width. For y = 100 and h = 20 it passes 100 rows and describes a bitmap 20 rows
    // high.
    w32.StretchDIBits(w32_state.dc, (int)x, (int)y, (int)w, (int)h, (int)x, 0, (int)w, (int)h, b.pixels + y * b.width,
                      &info, DIB_RGB_COLORS, SRCCOPY);
}

// Uses the buffer's size, not the client area's: the two differ after a resize the buffer could
// not follow, and the larger one would be rejected.
void platform_present_whole(WindowRecord *window) {
    if (!window) return;
    platform_present_rect(window, 0, 0, window->back_buffer.width, window->back_buffer.height);
}
