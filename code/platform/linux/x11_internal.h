// Shared state of the X11 platform files: the table of function slots filled by
// name at start-up, and the one display, window and presentation state.
// Only code/platform/linux/x11_*.cpp include this; nothing links libX11.
#pragma once
#include "platform/platform.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

// How a missing function is treated. CORE: the window cannot work without it, so
// binding fails and callers may use the slot unchecked. REPORTED: logged once,
// callers test the slot and fall back. QUIET: optional, looked up silently.
enum X11SlotKind : u8 { X11_CORE, X11_REPORTED, X11_QUIET };
enum X11Library : u8 { LIB_X11, LIB_XEXT, LIB_XRANDR, LIB_XCURSOR, LIB_XI, LIB_COUNT };

#define X11_FUNCTIONS(F)                                \
    F(LIB_X11, X11_CORE, XOpenDisplay)                  \
    F(LIB_X11, X11_CORE, XCreateWindow)                 \
    F(LIB_X11, X11_CORE, XDestroyWindow)                \
    F(LIB_X11, X11_CORE, XMapWindow)                    \
    F(LIB_X11, X11_CORE, XInternAtom)                   \
    F(LIB_X11, X11_CORE, XInternAtoms)                  \
    F(LIB_X11, X11_CORE, XChangeProperty)               \
    F(LIB_X11, X11_CORE, XGetWindowProperty)            \
    F(LIB_X11, X11_CORE, XFree)                         \
    F(LIB_X11, X11_CORE, XSetWMProtocols)               \
    F(LIB_X11, X11_CORE, XSendEvent)                    \
    F(LIB_X11, X11_CORE, XFlush)                        \
    F(LIB_X11, X11_CORE, XSync)                         \
    F(LIB_X11, X11_CORE, XPending)                      \
    F(LIB_X11, X11_CORE, XNextEvent)                    \
    F(LIB_X11, X11_CORE, XCreateImage)                  \
    F(LIB_X11, X11_CORE, XPutImage)                     \
    F(LIB_X11, X11_CORE, XCreateGC)                     \
    F(LIB_X11, X11_CORE, XSetErrorHandler)              \
    F(LIB_X11, X11_CORE, XSetIOErrorHandler)            \
    F(LIB_X11, X11_CORE, XTranslateCoordinates)         \
    F(LIB_X11, X11_CORE, XLookupKeysym)                 \
    F(LIB_X11, X11_CORE, XLookupString)                 \
    F(LIB_X11, X11_REPORTED, XDisplayName)              \
    F(LIB_X11, X11_REPORTED, XDeleteProperty)           \
    F(LIB_X11, X11_REPORTED, XCheckIfEvent)             \
    F(LIB_X11, X11_REPORTED, XPeekEvent)                \
    F(LIB_X11, X11_REPORTED, XEventsQueued)             \
    F(LIB_X11, X11_REPORTED, XFilterEvent)              \
    F(LIB_X11, X11_REPORTED, XRefreshKeyboardMapping)   \
    F(LIB_X11, X11_REPORTED, XkbSetDetectableAutoRepeat) \
    F(LIB_X11, X11_QUIET, XkbKeycodeToKeysym)          \
    F(LIB_X11, X11_REPORTED, XSupportsLocale)           \
    F(LIB_X11, X11_REPORTED, XSetLocaleModifiers)       \
    F(LIB_X11, X11_REPORTED, XOpenIM)                   \
    F(LIB_X11, X11_REPORTED, XCreateIC)                 \
    F(LIB_X11, X11_REPORTED, XSetICFocus)               \
    F(LIB_X11, X11_REPORTED, XUnsetICFocus)             \
    F(LIB_X11, X11_REPORTED, Xutf8LookupString)         \
    F(LIB_X11, X11_REPORTED, XSetWMNormalHints)         \
    F(LIB_X11, X11_REPORTED, XCreateFontCursor)         \
    F(LIB_X11, X11_REPORTED, XCreateBitmapFromData)     \
    F(LIB_X11, X11_REPORTED, XCreatePixmapCursor)       \
    F(LIB_X11, X11_REPORTED, XFreePixmap)               \
    F(LIB_X11, X11_REPORTED, XCreatePixmap)             \
    F(LIB_X11, X11_REPORTED, XGetImage)                 \
    F(LIB_X11, X11_REPORTED, XDefineCursor)             \
    F(LIB_X11, X11_REPORTED, XGetErrorText)             \
    F(LIB_X11, X11_REPORTED, XSetSelectionOwner)        \
    F(LIB_X11, X11_REPORTED, XGetSelectionOwner)        \
    F(LIB_X11, X11_REPORTED, XConvertSelection)         \
    F(LIB_X11, X11_REPORTED, XSelectInput)              \
    F(LIB_X11, X11_REPORTED, XMaxRequestSize)           \
    F(LIB_X11, X11_REPORTED, XMatchVisualInfo)          \
    F(LIB_X11, X11_REPORTED, XCreateColormap)           \
    F(LIB_XEXT, X11_REPORTED, XShmQueryExtension)       \
    F(LIB_XEXT, X11_REPORTED, XShmGetEventBase)         \
    F(LIB_XEXT, X11_REPORTED, XShmCreateImage)          \
    F(LIB_XEXT, X11_REPORTED, XShmAttach)               \
    F(LIB_XEXT, X11_REPORTED, XShmDetach)               \
    F(LIB_XEXT, X11_REPORTED, XShmPutImage)             \
    F(LIB_XRANDR, X11_QUIET, XRRQueryExtension)         \
    F(LIB_XRANDR, X11_QUIET, XRRGetMonitors)            \
    F(LIB_XRANDR, X11_QUIET, XRRFreeMonitors)           \
    F(LIB_XCURSOR, X11_QUIET, XcursorLibraryLoadCursor) \
    F(LIB_X11, X11_QUIET, XQueryExtension)              \
    F(LIB_X11, X11_QUIET, XGetEventData)                \
    F(LIB_X11, X11_QUIET, XFreeEventData)               \
    F(LIB_XI, X11_QUIET, XIQueryVersion)                \
    F(LIB_XI, X11_QUIET, XIQueryDevice)                 \
    F(LIB_XI, X11_QUIET, XIFreeDeviceInfo)              \
    F(LIB_XI, X11_QUIET, XISelectEvents)

struct X11Slots {
#define X11_SLOT_FIELD(lib, kind, name) decltype(&::name) name;
    X11_FUNCTIONS(X11_SLOT_FIELD)
#undef X11_SLOT_FIELD
};

// Atoms interned once after the display opens.
struct X11Atoms {
    Atom wm_protocols, wm_delete_window, net_wm_ping, net_wm_name, utf8_string;
    Atom net_wm_pid, xdnd_aware, net_wm_state, net_wm_state_above;
    Atom net_wm_state_maximized_vert, net_wm_state_maximized_horz, net_wm_state_hidden;
    Atom net_workarea, net_current_desktop, net_frame_extents, resource_manager;
    Atom wm_client_machine, net_wm_icon, net_startup_id, net_startup_info_begin, net_startup_info;
};

// How the window's visual stores a pixel. Without convert it is the back
// buffer's own layout (32 bits, red, green and blue bytes at 16, 8 and 0) and
// rows are copied as they are; otherwise each row is repacked through the
// per-channel tables (15, 16 or 30 bits of colour, for instance).
struct X11PixelFormat {
    bool convert;
    int bytes_per_pixel;       // of the converted rows: 2 or 4
    u32 channel[3][256];       // red, green, blue byte -> its bits in the pixel, rounded
};

// Presentation state: the window's pixels reach the server either through a
// shared-memory image or, when that is refused, through XPutImage.
struct X11Presenter {
    GC gc;
    bool shm_tried, shm_usable;
    int shm_completion_type;
    XShmSegmentInfo segment;  // shmid -1 when none
    bool segment_attached;    // the server has attached it too
    u64 segment_bytes;
    XImage *shm_image;        // header over the segment, sized like the back buffer
    XImage *plain_image;      // header over the back buffer's pixels, or over converted
    u8 *converted;            // rows repacked for the visual when it needs that
    u64 converted_bytes;
    bool drawn;               // the program has presented a frame of its own
};

// One scroll valuator of a pointing device. The server reports its value as a
// running total; the difference from the last value, over the increment (the
// amount of one wheel click), is the scroll in wheel steps.
struct X11ScrollAxis {
    int number;       // the valuator's index in the device's events
    bool horizontal;
    double increment;
    double last;      // valid with has_last: the first value only sets the start
    bool has_last;
    double pending;   // the part of a step not yet handed on
};

enum { X11_SCROLL_DEVICES = 16, X11_SCROLL_AXES = 4 };
struct X11ScrollDevice {
    int id;  // the physical (slave) device the events came from
    int axis_count;
    X11ScrollAxis axes[X11_SCROLL_AXES];
};

struct X11State {
    Display *display;
    int screen;
    Window root;
    Visual *visual;
    int depth;
    Colormap colormap;  // made for a visual other than the screen's default; 0 otherwise
    X11PixelFormat pixel_format;
    X11Atoms atoms;

    WindowRecord *window;  // the one window; null before creation and after close
    Window xwindow;
    XIM input_method;
    XIC input_context;
    bool input_method_opened;  // tried, with or without success
    X11Presenter presenter;

    EventCallback callback;
    bool detectable_repeat;
    u8 keys_down[256];           // by keycode: a press of a key already down is a repeat
    u32 last_press_time[3];      // double-click memory per button (left, middle, right)
    i32 last_press_x[3], last_press_y[3];

    // XInput 2.1 took over pointer motion and buttons on the window (opcode
    // not 0): its scroll valuators give a touchpad's smooth scrolling.
    int xi_opcode;
    X11ScrollDevice scroll_devices[X11_SCROLL_DEVICES];
    int scroll_device_count;

    Cursor cursors[CURSOR_SLOT_COUNT];
    bool cursor_loaded[CURSOR_SLOT_COUNT];
    Cursor blank_cursor;  // made with the first slot that hides the pointer
    char startup_id[256];  // the launcher's start to end once the window is mapped
};

extern X11Slots x11;
extern X11State x11_state;

// x11_dialog.cpp: whether an extension holds only plain name characters, the
// only ones that may go into a chooser's filter pattern.
bool x11_plain_extension(const char *extension);

// x11_portal.cpp: the desktop portal's file chooser. UNAVAILABLE (no libdbus,
// session bus or portal) lets the caller try the dialog programs; CHOSEN puts
// the path, NUL-terminated, into answer; CANCELLED also covers an answer that
// named no usable local file (said on standard output).
enum PortalResult { PORTAL_UNAVAILABLE, PORTAL_CHOSEN, PORTAL_CANCELLED, PORTAL_FAILED };
PortalResult x11_portal_file_dialog(const DialogRequest *request, char *answer, i64 capacity);

// An atom to look up and where it goes.
struct X11AtomName {
    Atom *slot;
    const char *name;
};
// All of them in one round trip to the server, not one each.
void x11_intern_atoms(const X11AtomName *names, int count);

// x11_window.cpp
void x11_refresh_rectangles(WindowRecord *window);
void x11_open_input_method(void);
void x11_update_dpi(WindowRecord *window);

// One window property as XGetWindowProperty hands it over: count items of
// format bits, after bytes still unread; data is null when the property is absent.
struct X11Property {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data;
};
// Up to length 32-bit units from offset (also in 32-bit units), of the type
// asked for (AnyPropertyType for any). With remove, the server deletes the
// property once a read reaches its end. False when the request failed (nothing
// to free); otherwise free the result with x11_free_property.
bool x11_get_property(Window window, Atom property, long offset, long length, bool remove, Atom type,
                      X11Property *out);
void x11_free_property(X11Property *property);
// Up to capacity items of a format-32 property (Xlib hands them over as longs).
// Returns the number read; 0 when the property is absent or has another type or
// format than asked, so a malformed property is simply ignored.
i64 x11_read_longs(Window window, Atom property, Atom type, long *out, i64 capacity);

// x11_pixel_format.cpp
// The format of a TrueColor visual with these masks whose images use
// bits_per_pixel; false for a layout rows cannot be repacked into (other than
// 16 or 32 bits per pixel, or a channel without bits).
bool x11_pixel_format(unsigned long red_mask, unsigned long green_mask, unsigned long blue_mask, int bits_per_pixel,
                      X11PixelFormat *out);
// One 0xAARRGGBB pixel in the format (alpha is dropped).
u32 x11_pack_pixel(const X11PixelFormat *format, u32 pixel);
// count pixels into target, in this machine's byte order.
void x11_convert_row(const X11PixelFormat *format, const u32 *source, u8 *target, i64 count);

// x11_present.cpp
void x11_presenter_init(void);
void x11_presenter_release(void);
bool x11_is_presenter_event(const XEvent *event);

// x11_keymap.cpp
u16 x11_virtual_key(XKeyEvent *event);
// Decodes UTF-8 into UTF-16 code units, writing at most capacity of them; a
// malformed sequence is skipped and reported through malformed. Returns the
// number of units the whole text needs.
i64 x11_utf8_to_utf16(const char *text, i64 length, u16 *out, i64 capacity, bool *malformed);

// x11_events.cpp
void x11_send_event(InputEvent *event);
void x11_close_window(void);
void x11_handle_event(XEvent *event);  // one event, as the dispatch loop handles it
// Pointer input from the core events or XInput: x, y in the window, root_x,
// root_y on the screen, time the server's.
void x11_pointer_moved(int x, int y, i64 root_x, i64 root_y);
void x11_pointer_button(unsigned button, bool press, int x, int y, i64 root_x, i64 root_y, Time time);
void x11_send_wheel(i64 root_x, i64 root_y, int direction, bool horizontal);  // one step, direction as in InputEvent

// x11_xinput.cpp: pointer input through XInput 2.1 when the server and libXi
// have it; otherwise the core events stay in charge.
void x11_xinput_select(Window window);
bool x11_xinput_handle_event(XEvent *event);  // true when it was an XInput event
// x11_scroll_steps.cpp: feeds the valuator's new total and returns the whole
// steps it adds up to (positive down or right), keeping the remainder.
i64 x11_scroll_steps(X11ScrollAxis *axis, double value);
void x11_scroll_forget_positions(void);  // the pointer left or entered: totals may have moved unseen

// x11_selection*.cpp, x11_clipboard*.cpp, x11_drop.cpp: clipboard and drops.
// Sees every event first; true when it was one of theirs.
bool x11_selection_handle_event(XEvent *event);
int x11_selection_timeout_ms(void);   // until the next transfer deadline; -1 for none
void x11_selection_expire(void);      // abandons transfers past their deadline
bool x11_selection_has_delivery(void);  // a finished drop waits to reach the program
void x11_selection_deliver(void);
