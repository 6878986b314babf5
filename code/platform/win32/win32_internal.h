// Shared state of the Win32 window platform: the table of function slots that
// start-up fills by name from the window-system DLLs, and the one window's
// native state. Kernel32, loaded into every process, is linked as usual.
// Only code/platform/win32/win32_*.cpp include this.
#pragma once
#include "windows_api.h"

#include <commdlg.h>
#include <dwmapi.h>
#include <shellapi.h>
#include <shellscalingapi.h>

// How a missing function is treated. CORE: the window cannot work without it, so
// binding fails and callers use the slot unchecked. QUIET: optional, looked up
// without a message; callers test it and fall back.
enum W32SlotKind : u8 { W32_CORE, W32_QUIET };
enum W32Library : u8 { LIB_SHELL32, LIB_COMDLG32, LIB_USER32, LIB_GDI32, LIB_DWMAPI, LIB_SHCORE, LIB_COUNT };

#define W32_FUNCTIONS(F)                                       \
    F(LIB_SHELL32, W32_CORE, DragAcceptFiles)                  \
    F(LIB_SHELL32, W32_CORE, DragQueryPoint)                   \
    F(LIB_SHELL32, W32_CORE, DragQueryFileW)                   \
    F(LIB_SHELL32, W32_CORE, DragFinish)                       \
    F(LIB_SHELL32, W32_CORE, CommandLineToArgvW)               \
    F(LIB_SHELL32, W32_QUIET, ExtractIconExW)                  \
    F(LIB_COMDLG32, W32_CORE, GetOpenFileNameW)                \
    F(LIB_COMDLG32, W32_CORE, GetSaveFileNameW)                \
    F(LIB_COMDLG32, W32_CORE, CommDlgExtendedError)            \
    F(LIB_USER32, W32_CORE, EnumClipboardFormats)              \
    F(LIB_USER32, W32_CORE, OpenClipboard)                     \
    F(LIB_USER32, W32_CORE, CloseClipboard)                    \
    F(LIB_USER32, W32_CORE, EmptyClipboard)                    \
    F(LIB_USER32, W32_CORE, SetClipboardData)                  \
    F(LIB_USER32, W32_CORE, GetClipboardData)                  \
    F(LIB_USER32, W32_CORE, IsClipboardFormatAvailable)        \
    F(LIB_USER32, W32_CORE, GetClipboardOwner)                 \
    F(LIB_USER32, W32_CORE, GetClipboardFormatNameA)           \
    F(LIB_USER32, W32_CORE, RegisterClipboardFormatA)          \
    F(LIB_USER32, W32_CORE, LoadCursorW)                       \
    F(LIB_USER32, W32_CORE, SetCursor)                         \
    F(LIB_USER32, W32_CORE, GetDC)                             \
    F(LIB_USER32, W32_CORE, ReleaseDC)                         \
    F(LIB_USER32, W32_CORE, RegisterClassExW)                  \
    F(LIB_USER32, W32_CORE, CreateWindowExW)                   \
    F(LIB_USER32, W32_CORE, DestroyWindow)                     \
    F(LIB_USER32, W32_CORE, SetWindowLongPtrW)                 \
    F(LIB_USER32, W32_CORE, GetWindowLongPtrW)                 \
    F(LIB_USER32, W32_CORE, SetWindowPos)                      \
    F(LIB_USER32, W32_CORE, AdjustWindowRectEx)                \
    F(LIB_USER32, W32_QUIET, AdjustWindowRectExForDpi)         \
    F(LIB_USER32, W32_CORE, SetWindowTextW)                    \
    F(LIB_USER32, W32_QUIET, CreateIcon)                       \
    F(LIB_USER32, W32_QUIET, DestroyIcon)                      \
    F(LIB_USER32, W32_QUIET, SendMessageW)                     \
    F(LIB_USER32, W32_CORE, MessageBoxW)                       \
    F(LIB_USER32, W32_CORE, DefWindowProcW)                    \
    F(LIB_USER32, W32_CORE, GetClientRect)                     \
    F(LIB_USER32, W32_CORE, GetWindowRect)                     \
    F(LIB_USER32, W32_CORE, ClientToScreen)                    \
    F(LIB_USER32, W32_CORE, WaitMessage)                       \
    F(LIB_USER32, W32_CORE, MsgWaitForMultipleObjectsEx)       \
    F(LIB_USER32, W32_CORE, PostMessageW)                      \
    F(LIB_USER32, W32_CORE, GetFocus)                          \
    F(LIB_USER32, W32_CORE, PeekMessageW)                      \
    F(LIB_USER32, W32_CORE, TranslateMessage)                  \
    F(LIB_USER32, W32_CORE, DispatchMessageW)                  \
    F(LIB_USER32, W32_CORE, TrackMouseEvent)                   \
    F(LIB_USER32, W32_CORE, GetCursorPos)                      \
    F(LIB_USER32, W32_CORE, SetCapture)                        \
    F(LIB_USER32, W32_CORE, ReleaseCapture)                    \
    F(LIB_USER32, W32_CORE, GetSystemMetrics)                  \
    F(LIB_USER32, W32_CORE, GetDoubleClickTime)                \
    F(LIB_USER32, W32_CORE, GetMessageTime)                    \
    F(LIB_USER32, W32_CORE, EnumDisplayMonitors)               \
    F(LIB_USER32, W32_CORE, GetMonitorInfoW)                   \
    F(LIB_USER32, W32_CORE, EnumDisplaySettingsW)              \
    F(LIB_USER32, W32_CORE, MonitorFromPoint)                  \
    F(LIB_USER32, W32_QUIET, SetProcessDpiAwarenessContext)    \
    F(LIB_USER32, W32_QUIET, SetProcessDPIAware)               \
    F(LIB_USER32, W32_QUIET, GetDpiForWindow)                  \
    F(LIB_GDI32, W32_CORE, CreateSolidBrush)                   \
    F(LIB_GDI32, W32_CORE, StretchDIBits)                      \
    F(LIB_GDI32, W32_QUIET, GetDeviceCaps)                     \
    F(LIB_DWMAPI, W32_QUIET, DwmGetWindowAttribute)            \
    F(LIB_SHCORE, W32_QUIET, GetDpiForMonitor)

struct W32Slots {
#define W32_SLOT_FIELD(lib, kind, name) decltype(&::name) name;
    W32_FUNCTIONS(W32_SLOT_FIELD)
#undef W32_SLOT_FIELD
};

struct W32State {
    HINSTANCE instance;
    WindowRecord *window;  // the one window; null before creation and after close
    HWND hwnd;
    HDC dc;
    RECT move_origin;      // outer rectangle while the user moves or sizes (edge snapping)
    bool class_registered;
    i64 min_client_width, min_client_height;  // 0 until the program sets them

    EventCallback callback;
    POINT last_pointer;      // screen position of the last pointer event sent
    u32 last_press_time[3];  // double-click memory per button (left, right, middle)
    i32 last_press_x[3], last_press_y[3];

    HCURSOR cursors[CURSOR_SLOT_COUNT];
    HCURSOR current_cursor;
};

extern W32Slots w32;
extern W32State w32_state;

// win32_window.cpp
void w32_refresh_rectangles(WindowRecord *window);
i32 w32_dpi_percent(u32 dpi);
void w32_snap_moving(RECT *proposed);
void w32_snap_sizing(WPARAM edge, RECT *proposed);

// Posted to the window when it already had the focus before the record was
// attached: the focus message itself went by unseen.
enum { WM_PELLIMO_FOCUSED = WM_APP + 1 };

// win32_events.cpp
LRESULT CALLBACK w32_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void w32_send_event(InputEvent *event);

// win32_clipboard.cpp: the paths of a drop list (a drop or a copied file
// list) as NUL-terminated '/'-separated UTF-8, one more NUL at the end; names
// that do not convert are left out, and so is everything past the most a
// paste takes.
FileBuffer w32_drop_paths(HDROP drop, u32 *count);
