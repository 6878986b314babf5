// Start-up of the X11 platform: the window-system libraries are opened by name
// and every function Pellimo calls is looked up into one table, so the program
// has no link-time dependency on X11 and runs (to a clear message) without it.
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include "foundation/log.h"
#include "x11_internal.h"

X11Slots x11;
X11State x11_state;

namespace {

struct SlotEntry {
    X11Library library;
    X11SlotKind kind;
    const char *name;
    void **slot;
};

const SlotEntry slot_entries[] = {
#define X11_SLOT_ENTRY(lib, kind, name) {lib, kind, #name, (void **)&x11.name},
    X11_FUNCTIONS(X11_SLOT_ENTRY)
#undef X11_SLOT_ENTRY
};

const char *const library_names[LIB_COUNT] = {
    "libX11.so.6", "libXext.so.6", "libXrandr.so.2", "libXcursor.so.1", "libXi.so.6"};

void write_line(const char *text) { platform_write_stdout(text, (i64)strlen(text)); }

// Xlib's own handler ends the process on any protocol error; a paint program must
// survive a stale window id or a refused request, so errors are only logged.
int log_x_error(Display *display, XErrorEvent *error) {
    char text[128] = "";
    if (x11.XGetErrorText) x11.XGetErrorText(display, error->error_code, text, sizeof text);
    log_message("X error %u (%s), request %u.%u\n", (unsigned)error->error_code, text,
                (unsigned)error->request_code, (unsigned)error->minor_code);
    return 0;
}

void (*g_connection_lost)(void);

// Xlib ends the process once this returns; the program first keeps the
// user's work, without touching the dead connection.
int connection_lost(Display *) {
    log_message("The connection to the X server was lost\n");
    void (*callback)(void) = g_connection_lost;
    g_connection_lost = nullptr;
    if (callback) callback();
    _exit(1);
}

// Returns false when a function the window cannot do without is missing.
bool bind_slots(void) {
    void *libraries[LIB_COUNT] = {};
    for (int i = 0; i < LIB_COUNT; i++) libraries[i] = dlopen(library_names[i], RTLD_NOW | RTLD_LOCAL);
    if (!libraries[LIB_X11]) {
        write_line("Pellimo cannot run: the X11 library libX11.so.6 is missing.\n");
        return false;
    }
    bool complete = true;
    for (const SlotEntry &entry : slot_entries) {
        void *library = libraries[entry.library];
        *entry.slot = library ? dlsym(library, entry.name) : nullptr;
        // A whole missing library leaves its slots empty without a message.
        if (*entry.slot || !library || entry.kind == X11_QUIET) continue;
        log_message("Failed to load function [%s]\n", entry.name);
        if (entry.kind == X11_CORE) complete = false;
    }
    if (!complete) write_line("Pellimo cannot run: libX11.so.6 lacks functions it needs.\n");
    return complete;
}

void intern_atoms(void) {
    X11Atoms &a = x11_state.atoms;
    const X11AtomName names[] = {
        {&a.wm_protocols, "WM_PROTOCOLS"},
        {&a.wm_delete_window, "WM_DELETE_WINDOW"},
        {&a.net_wm_ping, "_NET_WM_PING"},
        {&a.net_wm_name, "_NET_WM_NAME"},
        {&a.utf8_string, "UTF8_STRING"},
        {&a.net_wm_pid, "_NET_WM_PID"},
        {&a.xdnd_aware, "XdndAware"},
        {&a.net_wm_state, "_NET_WM_STATE"},
        {&a.net_wm_state_above, "_NET_WM_STATE_ABOVE"},
        {&a.net_wm_state_maximized_vert, "_NET_WM_STATE_MAXIMIZED_VERT"},
        {&a.net_wm_state_maximized_horz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {&a.net_wm_state_hidden, "_NET_WM_STATE_HIDDEN"},
        {&a.net_workarea, "_NET_WORKAREA"},
        {&a.net_current_desktop, "_NET_CURRENT_DESKTOP"},
        {&a.net_frame_extents, "_NET_FRAME_EXTENTS"},
        {&a.resource_manager, "RESOURCE_MANAGER"},
        {&a.wm_client_machine, "WM_CLIENT_MACHINE"},
        {&a.net_wm_icon, "_NET_WM_ICON"},
        {&a.net_startup_id, "_NET_STARTUP_ID"},
        {&a.net_startup_info_begin, "_NET_STARTUP_INFO_BEGIN"},
        {&a.net_startup_info, "_NET_STARTUP_INFO"},
    };
    x11_intern_atoms(names, int(sizeof names / sizeof names[0]));
}

int image_bits_per_pixel(Visual *visual, int depth) {
    XImage *image = x11.XCreateImage(x11_state.display, visual, (unsigned)depth, ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (!image) return 0;
    int bits = image->bits_per_pixel;
    XDestroyImage(image);
    return bits;
}

bool use_visual(Visual *visual, int depth) {
    if (visual->c_class != TrueColor) return false;
    return x11_pixel_format(visual->red_mask, visual->green_mask, visual->blue_mask,
                            image_bits_per_pixel(visual, depth), &x11_state.pixel_format);
}

// The back buffer's own layout is shown as it is: the default visual when it
// has it, else a 24- or 32-bit visual the server offers besides (with a
// colormap of its own). Only then are rows converted for the default visual.
bool choose_visual(void) {
    Display *d = x11_state.display;
    int screen = x11_state.screen;
    Visual *fallback = DefaultVisual(d, screen);
    int fallback_depth = DefaultDepth(d, screen);
    x11_state.visual = fallback;
    x11_state.depth = fallback_depth;
    if (use_visual(fallback, fallback_depth) && !x11_state.pixel_format.convert) return true;
    if (x11.XMatchVisualInfo && x11.XCreateColormap) {
        const int depths[] = {24, 32};
        for (int depth : depths) {
            XVisualInfo info;
            if (!x11.XMatchVisualInfo(d, screen, depth, TrueColor, &info)) continue;
            if (!use_visual(info.visual, depth) || x11_state.pixel_format.convert) continue;
            x11_state.visual = info.visual;
            x11_state.depth = depth;
            x11_state.colormap = x11.XCreateColormap(d, x11_state.root, info.visual, AllocNone);
            return true;
        }
    }
    x11_state.visual = fallback;
    x11_state.depth = fallback_depth;
    return use_visual(fallback, fallback_depth);
}

}  // namespace

void x11_intern_atoms(const X11AtomName *names, int count) {
    enum { MOST = 64 };
    char *spelled[MOST];
    Atom atoms[MOST];
    for (int done = 0; done < count; done += MOST) {
        const int n = count - done < MOST ? count - done : MOST;
        for (int i = 0; i < n; i++) spelled[i] = (char *)names[done + i].name;
        if (!x11.XInternAtoms(x11_state.display, spelled, n, False, atoms))
            for (int i = 0; i < n; i++) atoms[i] = x11.XInternAtom(x11_state.display, spelled[i], False);
        for (int i = 0; i < n; i++) *names[done + i].slot = atoms[i];
    }
}

bool platform_bind(void) {
    memset(&x11, 0, sizeof x11);
    memset(&x11_state, 0, sizeof x11_state);
    x11_state.presenter.segment.shmid = -1;
    if (!bind_slots()) return false;

    Display *display = x11.XOpenDisplay(nullptr);
    if (!display) {
        const char *name = x11.XDisplayName ? x11.XDisplayName(nullptr) : "";
        char line[512];
        if (!name || !name[0])
            format_text(line, sizeof line, "Pellimo cannot open an X display: DISPLAY is not set.\n");
        else
            format_text(line, sizeof line, "Pellimo cannot open the X display \"%s\"; is DISPLAY set?\n", name);
        write_line(line);
        return false;
    }
    x11.XSetErrorHandler(log_x_error);
    x11.XSetIOErrorHandler(connection_lost);
    x11_state.display = display;
    x11_state.screen = DefaultScreen(display);
    x11_state.root = RootWindow(display, x11_state.screen);
    if (!choose_visual()) {
        char line[160];
        format_text(line, sizeof line,
                    "Pellimo cannot run: the X display offers no TrueColor visual of 16 or 32 bits per pixel "
                    "(its default has depth %d).\n",
                    DefaultDepth(display, x11_state.screen));
        write_line(line);
        return false;
    }
    intern_atoms();
    return true;
}

void platform_set_connection_lost_callback(void (*callback)(void)) { g_connection_lost = callback; }
