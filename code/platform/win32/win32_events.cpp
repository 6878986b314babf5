// The window procedure: every message rule that turns window-system messages
// into InputEvent records for the one event callback, and the message loop's
// two halves (wait, dispatch).
#include <cstring>

#include "platform/back_buffer.h"
#include "win32_internal.h"

namespace {

InputEvent make_event(u8 type) {
    InputEvent event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.window = w32_state.window;
    return event;
}

// A message's client position in screen coordinates: where the pointer was
// when the message was made, not where it is when it is read.
POINT screen_point(LPARAM lparam) {
    POINT p = {(i16)LOWORD(lparam), (i16)HIWORD(lparam)};
    w32.ClientToScreen(w32_state.hwnd, &p);
    return p;
}

void send_pointer(POINT p, u8 crossing) {
    w32_state.last_pointer = p;
    InputEvent e = make_event(EVENT_POINTER_MOVED);
    e.pointer.x = p.x, e.pointer.y = p.y, e.pointer.crossing = crossing;
    w32_send_event(&e);
}

void on_pointer_move(WindowRecord *w, LPARAM lparam) {
    POINT p = screen_point(lparam);
    if (w->flags & WINDOW_POINTER_INSIDE) {
        send_pointer(p, CROSSING_NONE);
        return;
    }
    w->flags |= WINDOW_POINTER_INSIDE;
    send_pointer(p, CROSSING_ENTERED);
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, w32_state.hwnd, 0};
    w32.TrackMouseEvent(&track);
}

void on_pointer_left(WindowRecord *w) {
    w->flags &= ~(u32)WINDOW_POINTER_INSIDE;
    POINT p = {0, 0};
    w32.GetCursorPos(&p);
    send_pointer(p, CROSSING_LEFT);
}

// The memory is per button (left, right, middle); a double click clears it, so
// a third click starts over.
bool is_double_click(int index, LPARAM lparam) {
    u32 time = (u32)w32.GetMessageTime();
    i32 x = (i16)LOWORD(lparam), y = (i16)HIWORD(lparam);
    i32 dx = x - w32_state.last_press_x[index], dy = y - w32_state.last_press_y[index];
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    u32 last = w32_state.last_press_time[index];
    bool twice = last != 0 && time < last + w32.GetDoubleClickTime() && dx < w32.GetSystemMetrics(SM_CXDOUBLECLK) &&
                 dy < w32.GetSystemMetrics(SM_CYDOUBLECLK);
    if (twice) {
        w32_state.last_press_time[index] = 0;
    } else {
        w32_state.last_press_time[index] = time ? time : 1;
        w32_state.last_press_x[index] = x, w32_state.last_press_y[index] = y;
    }
    return twice;
}

void on_button(int index, bool press, LPARAM lparam) {
    static const u16 codes[3] = {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_MIDDLE};
    // The system keeps only the newest pointer move in the queue; a button
    // that comes with a position not yet reported first moves the pointer
    // there, so a stroke always reaches the point where it ends.
    POINT at = screen_point(lparam);
    if (at.x != w32_state.last_pointer.x || at.y != w32_state.last_pointer.y) on_pointer_move(w32_state.window, lparam);
    if (press) w32.SetCapture(w32_state.hwnd);
    else w32.ReleaseCapture();
    InputEvent e = make_event(EVENT_BUTTON);
    e.button.state = press ? KEY_PRESSED : KEY_RELEASED;
    e.button.button = codes[index];
    e.button.x = at.x, e.button.y = at.y;
    e.button.double_click = press && is_double_click(index, lparam) ? 1 : 0;
    w32_send_event(&e);
}

// A horizontal wheel's positive delta is to the right, the other way round from
// the vertical one's; a touchpad sends fractions of WHEEL_DELTA.
void on_wheel(WPARAM wparam, LPARAM lparam, bool horizontal) {
    InputEvent e = make_event(EVENT_WHEEL);
    e.wheel.x = (i16)LOWORD(lparam), e.wheel.y = (i16)HIWORD(lparam);  // already screen coordinates
    i32 delta = GET_WHEEL_DELTA_WPARAM(wparam);
    if (horizontal) delta = -delta;
    e.wheel.direction = delta >= 0 ? 1 : -1;
    e.wheel.horizontal = horizontal;
    e.wheel.steps = (f32)delta / WHEEL_DELTA;
    w32_send_event(&e);
}

void on_key(u8 state, WPARAM wparam) {
    InputEvent e = make_event(EVENT_KEY);
    e.key.state = state;
    e.key.key = (u16)wparam;
    w32_send_event(&e);
}

void on_character(WPARAM wparam) {
    u32 unit = (u32)wparam & 0xffff;
    if (unit == 8) return;  // Backspace edits through its key event, never as text
    if (unit == 13) unit = 10;
    InputEvent e = make_event(EVENT_CHARACTER);
    e.character.unit = unit;
    w32_send_event(&e);
}

void on_size(WindowRecord *w, WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        w->flags |= WINDOW_MINIMIZED;
        return;
    }
    if (kind == SIZE_MAXIMIZED) w->flags |= WINDOW_MAXIMIZED;
    else w->flags &= ~(u32)WINDOW_MAXIMIZED;
    w->flags &= ~(u32)WINDOW_MINIMIZED;
    w32_refresh_rectangles(w);
    // A refused size keeps the old buffer; presentation clips to what exists.
    back_buffer_resize(&w->back_buffer, w->client_width, w->client_height);
    InputEvent e = make_event(EVENT_WINDOW_RESIZED);
    w32_send_event(&e);
}

void on_dpi_changed(WindowRecord *w, WPARAM wparam, LPARAM lparam) {
    const RECT *suggested = (const RECT *)lparam;
    InputEvent e = make_event(EVENT_DPI_CHANGED);
    e.dpi.previous_percent = (u32)w->dpi_percent;
    w->dpi_percent = w32_dpi_percent(LOWORD(wparam));
    e.dpi.new_percent = (u32)w->dpi_percent;
    if (suggested) {
        e.dpi.x = suggested->left, e.dpi.y = suggested->top;
        e.dpi.w = suggested->right - suggested->left, e.dpi.h = suggested->bottom - suggested->top;
    }
    w32_send_event(&e);
}

void on_drop(HDROP drop) {
    u32 count = 0;
    FileBuffer list = w32_drop_paths(drop, &count);
    POINT at = {0, 0};
    w32.DragQueryPoint(drop, &at);
    w32.DragFinish(drop);
    InputEvent e = make_event(EVENT_FILES_DROPPED);
    e.drop.x = at.x, e.drop.y = at.y;
    e.drop.list = list.data ? (const char *)list.data : "";
    e.drop.count = count;
    w32_send_event(&e);
    file_buffer_free(&list);
}

void close_window(WindowRecord *w) {
    if (!(w->flags & WINDOW_ALIVE)) return;
    w->flags &= ~(u32)(WINDOW_ALIVE | WINDOW_HAS_BACK_BUFFER);
    back_buffer_free(&w->back_buffer);
    HWND hwnd = w32_state.hwnd;
    w32.ReleaseDC(hwnd, w32_state.dc);
    w32_state.dc = nullptr;
    w32.SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    w32.DestroyWindow(hwnd);
    // The record stays valid for the program; only the platform forgets it.
    w32_state.window = nullptr;
    w32_state.hwnd = nullptr;
}

}  // namespace

void w32_send_event(InputEvent *event) {
    if (w32_state.callback) w32_state.callback(event);
}

LRESULT CALLBACK w32_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowRecord *w = (WindowRecord *)w32.GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (!w) return w32.DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case WM_MOUSEMOVE: on_pointer_move(w, lparam); break;
    case WM_MOUSELEAVE: on_pointer_left(w); break;
    case WM_LBUTTONDOWN: on_button(0, true, lparam); break;
    case WM_RBUTTONDOWN: on_button(1, true, lparam); break;
    case WM_MBUTTONDOWN: on_button(2, true, lparam); break;
    case WM_LBUTTONUP: on_button(0, false, lparam); break;
    case WM_RBUTTONUP: on_button(1, false, lparam); break;
    case WM_MBUTTONUP: on_button(2, false, lparam); break;
    case WM_MOUSEWHEEL: on_wheel(wparam, lparam, false); break;
    case WM_MOUSEHWHEEL: on_wheel(wparam, lparam, true); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        on_key(!down ? KEY_RELEASED : (lparam & (1 << 30)) ? KEY_REPEATED : KEY_PRESSED, wparam);
        if (wparam == VK_MENU) return 0;  // Alt alone never opens the system menu
        break;
    }
    case WM_CHAR: on_character(wparam); break;
    case WM_MOVE: {
        if (w->flags & WINDOW_ALIVE) w32_refresh_rectangles(w);
        InputEvent e = make_event(EVENT_WINDOW_MOVED);
        w32_send_event(&e);
        break;
    }
    case WM_SIZE: on_size(w, wparam); break;
    case WM_GETMINMAXINFO: {
        // The system counts the frame in; the program's minimum is the client area's.
        RECT outer, client;
        if (w32_state.min_client_width <= 0 || !w32.GetWindowRect(hwnd, &outer) || !w32.GetClientRect(hwnd, &client))
            break;
        MINMAXINFO *info = (MINMAXINFO *)lparam;
        info->ptMinTrackSize.x = LONG(w32_state.min_client_width + (outer.right - outer.left) - client.right);
        info->ptMinTrackSize.y = LONG(w32_state.min_client_height + (outer.bottom - outer.top) - client.bottom);
        return 0;
    }
    case WM_PELLIMO_FOCUSED:
        if (w32.GetFocus() != hwnd || (w->flags & WINDOW_FOCUSED)) return 0;
        [[fallthrough]];
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        bool gained = message != WM_KILLFOCUS;
        if (gained) w->flags |= WINDOW_FOCUSED;
        else w->flags &= ~(u32)WINDOW_FOCUSED;
        InputEvent e = make_event(EVENT_FOCUS);
        e.focus.gained = gained ? 1 : 0;
        w32_send_event(&e);
        break;
    }
    case WM_CLOSE: {
        // Only a request: the program may ask about unsaved work first, so
        // the window stays until it is destroyed.
        InputEvent e = make_event(EVENT_WINDOW_CLOSED);
        w32_send_event(&e);
        return 0;
    }
    case WM_DESTROY:
    case WM_QUIT:
    case WM_NCDESTROY:
        close_window(w);
        return 0;
    case WM_PAINT:
        if ((w->flags & WINDOW_ALIVE) && w->back_buffer.pixels) platform_present_whole(w);
        break;
    case WM_ENTERSIZEMOVE:
        if (w->flags & WINDOW_SNAP_TO_EDGES) w32.GetWindowRect(hwnd, &w32_state.move_origin);
        break;
    case WM_MOVING:
        if (w->flags & WINDOW_SNAP_TO_EDGES) w32_snap_moving((RECT *)lparam);
        break;
    case WM_SIZING:
        if (w->flags & WINDOW_SNAP_TO_EDGES) w32_snap_sizing(wparam, (RECT *)lparam);
        break;
    case WM_DPICHANGED: on_dpi_changed(w, wparam, lparam); return 0;
    case WM_ENDSESSION:
        if (wparam) windows_note_quit();
        return 0;
    case WM_DROPFILES: on_drop((HDROP)wparam); return 0;
    case WM_SETCURSOR:
        // The program chooses the pointer over its client area; the frame keeps the system's.
        if (LOWORD(lparam) == HTCLIENT) {
            w32.SetCursor(w32_state.current_cursor);
            return TRUE;
        }
        break;
    default: break;
    }
    return w32.DefWindowProcW(hwnd, message, wparam, lparam);
}

void platform_destroy_window(WindowRecord *window) {
    if (window && window == w32_state.window) close_window(window);
}

void platform_set_event_callback(EventCallback callback) { w32_state.callback = callback; }

// Windows has no connection to lose: the window system is part of the system.
void platform_set_connection_lost_callback(void (*)(void)) {}

void platform_wait_for_events_until(i64 wake_us) {
    MSG message;
    if (w32.PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) || platform_quit_requested()) return;
    DWORD timeout = INFINITE;
    if (wake_us >= 0) {
        i64 left = wake_us - platform_microseconds();
        if (left <= 0) return;
        timeout = left / 1000 + 1 < (i64)INFINITE ? (DWORD)(left / 1000 + 1) : INFINITE - 1;
    }
    // Input already seen by the look above counts too, so a message that came
    // in between is never slept past.
    HANDLE handles[2];
    DWORD count = 0;
    if (HANDLE quit = windows_quit_event()) handles[count++] = quit;
    if (HANDLE wake = windows_wake_event()) handles[count++] = wake;
    w32.MsgWaitForMultipleObjectsEx(count, count ? handles : nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void platform_wait_for_events(void) { platform_wait_for_events_until(-1); }

void platform_dispatch_events(void) {
    MSG message;
    while (w32.PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A posted quit asks as the close button does.
        if (message.message == WM_QUIT) {
            InputEvent e = make_event(EVENT_WINDOW_CLOSED);
            if (w32_state.window) w32_send_event(&e);
            continue;
        }
        w32.TranslateMessage(&message);
        w32.DispatchMessageW(&message);
    }
}
