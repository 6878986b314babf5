/* A small X client for the end-to-end tests: finds Pellimo's window, reads its
 * pixels and title, and asks it to close the way a window manager would.
 *
 *   xhelper find-window <pid> [timeout ms]   window id of the mapped window of pid
 *   xhelper screenshot <window> <file.ppm|file.png>
 *   xhelper pixel <window> <x> <y>           0xAARRGGBB, alpha always ff
 *   xhelper close <window>                   sends WM_DELETE_WINDOW
 *   xhelper title <window>                   _NET_WM_NAME (else WM_NAME)
 *   xhelper size <window>                    "<width> <height>"
 *   xhelper ping <window>                    "pong" once the window answers _NET_WM_PING
 *   xhelper cover <window>                   maps a black window over it, then removes it
 *   xhelper count-other <window> <0xAARRGGBB>  pixels of another colour on screen, and the first
 *   xhelper drop <window> <x> <y> <uri-list>  an XDND source dropping the list at x, y
 *   xhelper bad-owner silent|incr-silent|incr-endless <target>  a CLIPBOARD owner that misbehaves
 *   xhelper save-manager <out>               a clipboard manager taking one SAVE_TARGETS hand-over
 *   xhelper multiple <target>...             one MULTIPLE request to the CLIPBOARD owner, then TIMESTAMP
 *   xhelper stall-reader <target>            asks for a target and never takes its INCR chunks
 *
 * Exit code 0 on success, 1 on failure (with a message on standard error). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Runs one command per process over a single connection to the X server, which the functions share
   through this pointer. main opens the display, installs the error handler, picks the function
   from the first argument and returns its result as the exit code. The window commands read or
   message a window given by id; the clipboard and drop commands create a window of their own and
   play the other side of a selection transfer, mostly waiting through wait_event. Results go to
   standard output and complaints to standard error. */
static Display *display;

/* Xlib's default handler ends the process on an X error. With this one a failed call returns its
   failure status instead, which matters when a window disappears between being listed and being
   queried. */
static int ignore_errors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

/* Base 0 takes both decimal and 0x numbers, so the id printed by find-window can be passed
   straight back. */
static Window parse_window(const char *text) { return (Window)strtoul(text, NULL, 0); }

static long property_pid(Window w, Atom pid_atom) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    long pid = -1;
    /* Xlib hands out format 32 items as C longs, which take 8 bytes each on 64-bit Linux, so the
       value is read through a long pointer. The type, format and count checks come first because a
       missing property leaves nothing to read, and the result then stays -1. */
    if (XGetWindowProperty(display, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *(long *)data;
    if (data) XFree(data);
    return pid;
}

/* Depth-first over the tree, so a window manager's frame does not hide the window. */
static Window find_pid_window(Window parent, long pid, Atom pid_atom) {
    Window root_return, parent_return, *children = NULL, found = None;
    unsigned int n = 0;
    if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &n)) return None;
    /* The loop ends at the first match. A child that has the right pid but is not viewable is
       searched like any other, since the mapped window may sit below it. */
    for (unsigned int i = 0; i < n && !found; i++) {
        XWindowAttributes a;
        if (property_pid(children[i], pid_atom) == pid && XGetWindowAttributes(display, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
        else
            found = find_pid_window(children[i], pid, pid_atom);
    }
    if (children) XFree(children);
    return found;
}

static int find_window(long pid, long timeout_ms) {
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    struct timespec step = {0, 10 * 1000 * 1000};
    /* Looks once at 0 ms and then after every 10 ms pause; 5000 ms give up to 501 looks. The time
       spent walking the tree is not counted, so the real wait can be longer. */
    for (long waited = 0; waited <= timeout_ms; waited += 10) {
        Window w = find_pid_window(DefaultRootWindow(display), pid, pid_atom);
        if (w) {
            printf("0x%lx\n", (unsigned long)w);
            return 0;
        }
        nanosleep(&step, NULL);
    }
    fprintf(stderr, "xhelper: no mapped window of pid %ld\n", pid);
    return 1;
}

static XImage *grab(Window w, int x, int y, unsigned width, unsigned height) {
    XImage *image = XGetImage(display, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) fprintf(stderr, "xhelper: XGetImage failed\n");
    return image;
}

/* Counts the zero bits below the channel: 0xff0000 gives 16. The test for a zero mask keeps the
   loop from running for ever. */
static int shift_of(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, shift++;
    return shift;
}

/* A channel of any width (5, 6, 8, 10 bits) as a byte, rounded. */
static uint32_t channel_byte(unsigned long p, unsigned long mask) {
    int shift = shift_of(mask);
    unsigned long top = mask >> shift;
    /* An empty mask gives a top of 0, which must not reach the division. */
    if (top == 0) return 0;
    /* Adding half of top before dividing rounds to nearest. In a 5-bit channel top is 31, so 16
       becomes (4080 + 15) / 31 = 132 and 31 becomes 255. */
    return (uint32_t)((((p & mask) >> shift) * 255 + top / 2) / top);
}

static uint32_t argb_at(XImage *image, int x, int y, Visual *visual) {
    unsigned long p = XGetPixel(image, x, y);
    uint32_t r = channel_byte(p, visual->red_mask), g = channel_byte(p, visual->green_mask);
    uint32_t b = channel_byte(p, visual->blue_mask);
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

static Visual *window_visual(Window w, XWindowAttributes *a) {
    if (!XGetWindowAttributes(display, w, a)) return NULL;
    return a->visual;
}

static int write_png(const char *path, const unsigned char *rgb, int width, int height) {
    FILE *f = fopen(path, "wb");
    if (!f) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    /* libpng reports a later error by jumping back to this setjmp, which then returns nonzero and
       takes the same clean-up path as a failed allocation. */
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, (png_const_bytep)(rgb + (size_t)y * width * 3));
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    /* fclose writes out what is still buffered, so a full disk may show only here. */
    return fclose(f) == 0 ? 0 : 1;
}

static int screenshot(Window w, const char *path) {
    XWindowAttributes a;
    Visual *visual = window_visual(w, &a);
    if (!visual) return 1;
    XImage *image = grab(w, 0, 0, (unsigned)a.width, (unsigned)a.height);
    if (!image) return 1;
    unsigned char *rgb = malloc((size_t)a.width * a.height * 3);
    if (!rgb) return 1;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            uint32_t p = argb_at(image, x, y, visual);
            /* Pixels go in as R, G, B bytes. In a window 100 wide, pixel (5, 2) starts at (2 * 100
               + 5) * 3 = 615. */
            unsigned char *o = rgb + ((size_t)y * a.width + x) * 3;
            o[0] = (unsigned char)(p >> 16), o[1] = (unsigned char)(p >> 8), o[2] = (unsigned char)p;
        }
    XDestroyImage(image);
    size_t n = strlen(path);
    int failed;
    /* Only a path ending in .png with something before it gets a PNG; other names get a binary
       PPM, whose header is followed by the same bytes. */
    if (n > 4 && strcmp(path + n - 4, ".png") == 0) {
        failed = write_png(path, rgb, a.width, a.height);
    } else {
        FILE *f = fopen(path, "wb");
        failed = !f || fprintf(f, "P6\n%d %d\n255\n", a.width, a.height) < 0 ||
                 fwrite(rgb, 3, (size_t)a.width * a.height, f) != (size_t)a.width * a.height;
        if (f && fclose(f) != 0) failed = 1;
    }
    free(rgb);
    if (failed) fprintf(stderr, "xhelper: cannot write %s\n", path);
    return failed;
}

/* XGetImage refuses a window that reaches past the screen; only its part on the
 * screen can be read. */
static int visible_part(Window w, XWindowAttributes *a, int *x0, int *y0, int *width, int *height) {
    int rx, ry;
    Window child;
    if (!XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &rx, &ry, &child)) return 0;
    /* Cuts what hangs over each edge, with rx and ry as the window's corner on the screen. On a
       screen 1280 wide, a window 100 wide at -20 gives x0 20 and width 80; at 1200 it gives x0 0
       and width 80. */
    int sw = DisplayWidth(display, DefaultScreen(display)), sh = DisplayHeight(display, DefaultScreen(display));
    *x0 = rx < 0 ? -rx : 0;
    *y0 = ry < 0 ? -ry : 0;
    *width = (rx + a->width > sw ? sw - rx : a->width) - *x0;
    *height = (ry + a->height > sh ? sh - ry : a->height) - *y0;
    return *width > 0 && *height > 0;
}

/* Finding other pixels is no failure: the count goes to standard output and the function returns
   0. */
static int count_other(Window w, uint32_t colour) {
    XWindowAttributes a;
    Visual *visual = window_visual(w, &a);
    int x0, y0, width, height;
    if (!visual || !visible_part(w, &a, &x0, &y0, &width, &height)) return 1;
    XImage *image = grab(w, x0, y0, (unsigned)width, (unsigned)height);
    if (!image) return 1;
    long count = 0;
    int first_x = -1, first_y = -1;
    uint32_t first = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t p = argb_at(image, x, y, visual);
            /* The alpha bits are forced on, as argb_at does, so the colour may be given with or
               without them. */
            if (p == (colour | 0xff000000u)) continue;
            /* The image starts at the visible part, so x0 and y0 are added to turn its position
               into window coordinates. Rows are scanned from the top, which makes this the topmost
               pixel, leftmost in its row. */
            if (count++ == 0) first_x = x0 + x, first_y = y0 + y, first = p;
        }
    XDestroyImage(image);
    if (count)
        printf("%ld first %d %d 0x%08x\n", count, first_x, first_y, first);
    else
        printf("0\n");
    return 0;
}

static int pixel(Window w, int x, int y) {
    XWindowAttributes a;
    Visual *visual = window_visual(w, &a);
    /* XGetImage fails for an area outside the window, so the position is checked before asking. A
       window that is gone ends up here as well and gets the same message. */
    if (!visual || x < 0 || y < 0 || x >= a.width || y >= a.height) {
        fprintf(stderr, "xhelper: %d,%d is outside the window\n", x, y);
        return 1;
    }
    XImage *image = grab(w, x, y, 1, 1);
    if (!image) return 1;
    printf("0x%08x\n", argb_at(image, 0, 0, visual));
    XDestroyImage(image);
    return 0;
}

static int close_window(Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    /* Waits until the server has handled the event, so it is delivered before the connection is
       closed. A result of 0 means that the request was sent, not that the window closed. */
    XSync(display, False);
    return 0;
}

static int title(Window w) {
    Atom names[2] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; i++) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = NULL;
        /* A missing property comes back with format 0 and falls through to the next name. An empty
           title still has format 8, so it prints an empty line and succeeds. The length is in
           4-byte units: 4096 allow 16384 bytes. */
        if (XGetWindowProperty(display, w, names[i], 0, 4096, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 8) {
            fwrite(data, 1, count, stdout);
            putchar('\n');
            XFree(data);
            return 0;
        }
        if (data) XFree(data);
    }
    fprintf(stderr, "xhelper: window has no title\n");
    return 1;
}

static int size(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return 1;
    printf("%d %d\n", a.width, a.height);
    return 0;
}

/* Acts as the window manager would: the answer to a ping goes to the root window
 * with substructure redirection, which only one client (here: us) may select. */
static int ping(Window w) {
    Window root = DefaultRootWindow(display);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom ping_atom = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)ping_atom;
    /* A number to recognise the answer by; the window sends the message back with its data
       unchanged. */
    e.xclient.data.l[1] = 4242;
    e.xclient.data.l[2] = (long)w;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    /* Queued events are drained before each poll, because events Xlib has already read no longer
       make the socket readable. 3000 in steps of 10 allow 300 rounds of at most 10 ms, about three
       seconds when nothing arrives. */
    for (int waited = 0; waited < 3000; waited += 10) {
        while (XPending(display)) {
            XEvent reply;
            XNextEvent(display, &reply);
            if (reply.type == ClientMessage && reply.xclient.window == root && reply.xclient.message_type == protocols &&
                (Atom)reply.xclient.data.l[0] == ping_atom && reply.xclient.data.l[1] == 4242 &&
                (Window)reply.xclient.data.l[2] == w) {
                printf("pong\n");
                return 0;
            }
        }
        poll(&fd, 1, 10);
    }
    fprintf(stderr, "xhelper: no answer to the ping\n");
    return 1;
}

/* Hides the window's content under another window for a moment; what shows
 * afterwards is what the window repainted on Expose. */
static int cover(Window w) {
    XWindowAttributes a;
    int x, y;
    Window child;
    if (!XGetWindowAttributes(display, w, &a) ||
        !XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return 1;
    XSetWindowAttributes set;
    memset(&set, 0, sizeof set);
    /* Keeps a window manager from framing or moving the cover. */
    set.override_redirect = True;
    set.background_pixel = BlackPixel(display, DefaultScreen(display));
    Window c = XCreateWindow(display, DefaultRootWindow(display), x, y, (unsigned)a.width, (unsigned)a.height, 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
    XMapRaised(display, c);
    XSync(display, False);
    /* Leaves the cover up for 200 ms; destroying it then exposes the window beneath. */
    struct timespec pause = {0, 200 * 1000 * 1000};
    nanosleep(&pause, NULL);
    XDestroyWindow(display, c);
    XSync(display, False);
    return 0;
}

/* ---- clipboard and drop peers (tests/e2e_clipboard) ---- */

static Atom atom(const char *name) { return XInternAtom(display, name, False); }

/* Monotonic time, so that a change of the wall clock cannot shorten or stretch a deadline. 2 s and
   500000000 ns give 2500. */
static long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* Waits up to timeout_ms for an event of this type on window w (any window for None). */
static int wait_event(Window w, int type, XEvent *out, long timeout_ms) {
    /* Events of other types are taken off the queue and lost. A return of 1 may also mean a
       SelectionRequest, so out->type tells which one came; 0 means that the time ran out. */
    long deadline = now_ms() + timeout_ms;
    for (;;) {
        while (XPending(display)) {
            XNextEvent(display, out);
            if (out->type == type && (w == None || out->xany.window == w)) return 1;
            if (out->type == SelectionRequest) return 1; /* callers answer requests as they come */
        }
        long left = deadline - now_ms();
        if (left <= 0) return 0;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left < 100 ? left : 100));
    }
}

/* The window is never mapped and serves as an address for selections and messages.
   PropertyChangeMask makes the server report property changes on it, which drop uses to learn the
   server time. Events sent to it without an event mask arrive in any case, because they go to the
   client that created the window. */
static Window peer_window(void) {
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, w, PropertyChangeMask);
    return w;
}

/* The fields are copied from the request so that the requestor can tell which one is answered; a
   property of None means refusal. The data must already be in the property when this is sent. */
static void notify(const XSelectionRequestEvent *r, Atom property) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = r->requestor;
    e.xselection.selection = r->selection;
    e.xselection.target = r->target;
    e.xselection.property = property;
    e.xselection.time = r->time;
    XSendEvent(display, r->requestor, False, NoEventMask, &e);
    XFlush(display);
}

static void client_message(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0, e.xclient.data.l[1] = l1, e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3, e.xclient.data.l[4] = l4;
    XSendEvent(display, to, False, NoEventMask, &e);
    XFlush(display);
}

/* The text itself, or the contents of the file named after an '@'. */
static const char *text_argument(const char *text) {
    if (text[0] != '@') return text;
    /* Static, because the caller gets a pointer into it. It holds up to 4194303 bytes and a
       closing zero; a file that cannot be opened gives an empty text. */
    static char contents[1 << 22];
    FILE *f = fopen(text + 1, "rb");
    size_t n = f ? fread(contents, 1, sizeof contents - 1, f) : 0;
    if (f) fclose(f);
    contents[n] = 0;
    return contents;
}

static void answer_drop_request(XSelectionRequestEvent *r, Atom uri_list, const char *list) {
    int ok = r->target == uri_list && r->property != None;
    if (ok)
        XChangeProperty(display, r->requestor, r->property, uri_list, 8, PropModeReplace, (const unsigned char *)list,
                        (int)strlen(list));
    notify(r, ok ? r->property : None);
}

/* An XDND source dropping a text/uri-list (or @file) at window coordinates x, y.
 * Prints "status <accept>" and "finished <accepted>". */
static int drop(Window target, int x, int y, const char *list) {
    list = text_argument(list);
    Window source = peer_window();
    Atom selection = atom("XdndSelection"), uri_list = atom("text/uri-list");
    Time time = 0;
    /* Appending nothing changes no data but still makes the server send a PropertyNotify, whose
       timestamp serves as the time for owning the selection. Without an answer within two seconds
       time stays 0, which is CurrentTime. */
    XChangeProperty(display, source, atom("PELLIMO_XH_TIME"), XA_STRING, 8, PropModeAppend, (unsigned char *)"", 0);
    XEvent e;
    if (wait_event(source, PropertyNotify, &e, 2000) && e.type == PropertyNotify) time = e.xproperty.time;
    /* The source has to own XdndSelection before the target hears of the drag, because the target
       fetches the list from the owner. */
    XSetSelectionOwner(display, selection, source, time);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    /* The top byte holds the protocol version, here 5. The lowest bit is clear, so the offered
       types stand in the message itself: one type and two empty places. */
    client_message(target, atom("XdndEnter"), (long)source, 5L << 24, (long)uri_list, 0, 0);
    /* The position is in root coordinates with x in the upper 16 bits: 300, 200 becomes
       0x012C00C8. */
    client_message(target, atom("XdndPosition"), (long)source, 0, ((long)rx << 16) | ry, (long)time,
                   (long)atom("XdndActionCopy"));
    /* wait_event also returns for a SelectionRequest, which is how the target can read the list
       while its answer is still awaited. The -1 stays when no status arrives in five seconds. */
    int accepted = -1;
    long deadline = now_ms() + 5000;
    /* Some targets (Wine) read the data as soon as they see the source. */
    while (accepted < 0 && now_ms() < deadline) {
        if (!wait_event(None, ClientMessage, &e, 200)) continue;
        if (e.type == SelectionRequest) answer_drop_request(&e.xselectionrequest, uri_list, list);
        else if (e.xclient.message_type == atom("XdndStatus")) accepted = (int)(e.xclient.data.l[1] & 1);
    }
    printf("status %d\n", accepted);
    client_message(target, atom("XdndDrop"), (long)source, 0, (long)time, 0, 0);
    deadline = now_ms() + 15000;
    while (now_ms() < deadline) {
        if (!wait_event(None, ClientMessage, &e, 200)) continue;
        if (e.type == SelectionRequest) {
            answer_drop_request(&e.xselectionrequest, uri_list, list);
        } else if (e.xclient.message_type == atom("XdndFinished")) {
            printf("finished %ld\n", e.xclient.data.l[1] & 1);
            return 0;
        }
    }
    fprintf(stderr, "xhelper: no XdndFinished\n");
    return 1;
}

/* A CLIPBOARD owner that misbehaves: "silent" never answers; "incr-silent"
 * announces INCR and then sends nothing; "incr-endless" sends 1 MiB chunks for
 * ever. It offers the one target given and runs until ended. */
static int bad_owner(const char *mode, const char *target_name) {
    Window w = peer_window();
    Atom clipboard = atom("CLIPBOARD"), targets = atom("TARGETS"), incr = atom("INCR");
    Atom target = atom(target_name);
    XSetSelectionOwner(display, clipboard, w, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != w) return 1;
    printf("owning\n");
    /* Flushed because the process does not end by itself, and buffered output would not reach a
       waiting reader. */
    fflush(stdout);
    static unsigned char chunk[1 << 20];
    memset(chunk, 'x', sizeof chunk);
    Window reader = None;
    Atom reader_property = None;
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        /* In silent mode the request is taken off the queue and dropped, so the requestor gets
           neither data nor refusal. */
        if (e.type == SelectionRequest && strcmp(mode, "silent") != 0) {
            XSelectionRequestEvent *r = &e.xselectionrequest;
            if (r->target == targets) {
                Atom list[2] = {targets, target};
                XChangeProperty(display, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                                (unsigned char *)list, 2);
            } else if (r->target == target) {
                /* An INCR announcement carries a lower bound on the size, here 1 GiB, as one
                   format 32 item and thus as a long. */
                long size = 1 << 30;
                /* Selected before the property is written, so that its deletion by the requestor
                   is not missed; each deletion asks for the next chunk. */
                XSelectInput(display, r->requestor, PropertyChangeMask);
                XChangeProperty(display, r->requestor, r->property, incr, 32, PropModeReplace,
                                (unsigned char *)&size, 1);
                reader = r->requestor;
                reader_property = r->property;
            }
            notify(r, r->target == targets || r->target == target ? r->property : None);
        } else if (e.type == PropertyNotify && e.xproperty.window == reader && e.xproperty.atom == reader_property &&
                   e.xproperty.state == PropertyDelete && strcmp(mode, "incr-endless") == 0) {
            /* A transfer ends with a chunk of zero length. Here each deletion is answered with a
               full 1048576 bytes, so the end never comes; in incr-silent mode this branch is not
               taken. */
            XChangeProperty(display, reader, reader_property, target, 8, PropModeReplace, chunk, sizeof chunk);
            XFlush(display);
        }
    }
}

/* A clipboard manager for one hand-over: owns CLIPBOARD_MANAGER, answers
 * SAVE_TARGETS by reading image/png and UTF8_STRING (small, without INCR) from
 * the clipboard into <out>.png and <out>.txt; prints "saved <targets>", then "done". */
static int save_manager(const char *out) {
    Window w = peer_window();
    Atom manager = atom("CLIPBOARD_MANAGER"), save = atom("SAVE_TARGETS");
    XSetSelectionOwner(display, manager, w, CurrentTime);
    printf("managing\n");
    fflush(stdout);
    XEvent e;
    do
        XNextEvent(display, &e);
    while (e.type != SelectionRequest || e.xselectionrequest.target != save);
    /* Kept as a copy because e is reused below and the request is answered only at the end. */
    XSelectionRequestEvent request = e.xselectionrequest;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = NULL;
    /* The requestor lists the targets to save in its property. 64 units of 4 bytes allow 64 atoms. */
    XGetWindowProperty(display, request.requestor, request.property, 0, 64, False, XA_ATOM, &type, &format, &count,
                       &after, &data);
    printf("saved");
    for (unsigned long i = 0; data && i < count; i++) {
        char *name = XGetAtomName(display, ((Atom *)data)[i]);
        printf(" %s", name);
        XFree(name);
    }
    printf("\n");
    if (data) XFree(data);
    const char *names[2] = {"image/png", "UTF8_STRING"}, *suffix[2] = {".png", ".txt"};
    for (int i = 0; i < 2; i++) {
        Atom property = atom("PELLIMO_XH_SAVE");
        XConvertSelection(display, atom("CLIPBOARD"), atom(names[i]), property, w, CurrentTime);
        /* A target that is refused or not answered within five seconds leaves no file. */
        if (!wait_event(w, SelectionNotify, &e, 5000) || e.xselection.property == None) continue;
        unsigned char *bytes = NULL;
        /* True deletes the property once it is read to the end, so the next target starts without
           old data. 1 << 24 units of 4 bytes allow 64 MiB. */
        XGetWindowProperty(display, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &bytes);
        char path[4096];
        snprintf(path, sizeof path, "%s%s", out, suffix[i]);
        FILE *f = fopen(path, "wb");
        if (f && bytes) fwrite(bytes, 1, count, f);
        if (f) fclose(f);
        if (bytes) XFree(bytes);
    }
    /* Answered last, because the reply tells the requestor that the hand-over is over and it may
       then exit. */
    notify(&request, request.property);
    XSync(display, False);
    printf("done\n");
    return 0;
}

/* Asks the CLIPBOARD owner for several targets in one MULTIPLE request and
 * prints "<target> <bytes>" or "<target> refused" per pair, then the
 * TIMESTAMP as "timestamp <value>" (0 when refused). */
static int multiple(int count, char **names) {
    Window w = peer_window();
    Atom clipboard = atom("CLIPBOARD"), pairs_property = atom("PELLIMO_XH_PAIRS");
    Atom pairs[64];
    int n = 0;
    /* Two atoms go in per target, so 64 places hold 32 targets; further ones are ignored. Each
       target gets a property of its own, which keeps the replies apart. */
    for (int i = 0; i < count && n < 64; i++) {
        char property[32];
        snprintf(property, sizeof property, "PELLIMO_XH_%d", i);
        pairs[n++] = atom(names[i]);
        pairs[n++] = atom(property);
    }
    XChangeProperty(display, w, pairs_property, atom("ATOM_PAIR"), 32, PropModeReplace, (unsigned char *)pairs, n);
    XConvertSelection(display, clipboard, atom("MULTIPLE"), pairs_property, w, CurrentTime);
    XEvent e;
    if (!wait_event(w, SelectionNotify, &e, 5000) || e.type != SelectionNotify || e.xselection.property == None) {
        fprintf(stderr, "xhelper: MULTIPLE refused\n");
        return 1;
    }
    Atom type;
    int format;
    unsigned long got = 0, after;
    unsigned char *data = NULL;
    XGetWindowProperty(display, w, pairs_property, 0, 128, False, AnyPropertyType, &type, &format, &got, &after, &data);
    /* The owner writes None in place of a target it refused, so the printed names come from the
       arguments: the pair at i = 4 belongs to names[2]. */
    for (unsigned long i = 0; data && i + 1 < got; i += 2) {
        Atom target = ((Atom *)data)[i], property = ((Atom *)data)[i + 1];
        unsigned long bytes = 0;
        unsigned char *value = NULL;
        if (target != None)
            XGetWindowProperty(display, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &bytes,
                               &after, &value);
        if (target == None) printf("%s refused\n", names[i / 2]);
        else printf("%s %lu\n", names[i / 2], bytes);
        if (value) XFree(value);
    }
    if (data) XFree(data);
    Atom stamp = atom("PELLIMO_XH_STAMP");
    XConvertSelection(display, clipboard, atom("TIMESTAMP"), stamp, w, CurrentTime);
    long value = 0;
    if (wait_event(w, SelectionNotify, &e, 5000) && e.type == SelectionNotify && e.xselection.property != None) {
        unsigned char *v = NULL;
        XGetWindowProperty(display, w, stamp, 0, 1, True, AnyPropertyType, &type, &format, &got, &after, &v);
        if (v && format == 32 && got == 1) value = *(long *)v;
        if (v) XFree(v);
    }
    printf("timestamp %ld\n", value);
    return 0;
}

/* Asks for a target and, when the answer is INCR, never takes a chunk: the
 * owner must give up on its own. Prints "incr" or "whole", then runs until ended. */
static int stall_reader(const char *target) {
    Window w = peer_window();
    Atom property = atom("PELLIMO_XH_STALL");
    XConvertSelection(display, atom("CLIPBOARD"), atom(target), property, w, CurrentTime);
    XEvent e;
    if (!wait_event(w, SelectionNotify, &e, 5000) || e.type != SelectionNotify || e.xselection.property == None)
        return 1;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    /* Deleting the property is what asks an INCR owner to go on, so it is read with delete off.
       The type is reported even though only 4 bytes are asked for. */
    XGetWindowProperty(display, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    printf("%s\n", type == atom("INCR") ? "incr" : "whole");
    fflush(stdout);
    if (data) XFree(data);
    for (;;) XNextEvent(display, &e); /* alive, and silent, until ended */
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: xhelper find-window|screenshot|pixel|close|title|size ...\n");
        return 1;
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xhelper: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const char *command = argv[1];
    int result = 1;
    /* A command that lacks arguments its branch checks for falls through to the unknown command
       message, with result still 1. find-window waits 5000 ms unless told otherwise. */
    if (strcmp(command, "find-window") == 0)
        result = find_window(strtol(argv[2], NULL, 10), argc > 3 ? strtol(argv[3], NULL, 10) : 5000);
    else if (strcmp(command, "screenshot") == 0 && argc > 3)
        result = screenshot(parse_window(argv[2]), argv[3]);
    else if (strcmp(command, "pixel") == 0 && argc > 4)
        result = pixel(parse_window(argv[2]), atoi(argv[3]), atoi(argv[4]));
    else if (strcmp(command, "close") == 0)
        result = close_window(parse_window(argv[2]));
    else if (strcmp(command, "title") == 0)
        result = title(parse_window(argv[2]));
    else if (strcmp(command, "count-other") == 0 && argc > 3)
        result = count_other(parse_window(argv[2]), (uint32_t)strtoul(argv[3], NULL, 0));
    else if (strcmp(command, "ping") == 0)
        result = ping(parse_window(argv[2]));
    else if (strcmp(command, "cover") == 0)
        result = cover(parse_window(argv[2]));
    else if (strcmp(command, "size") == 0)
        result = size(parse_window(argv[2]));
    else if (strcmp(command, "drop") == 0 && argc > 5)
        result = drop(parse_window(argv[2]), atoi(argv[3]), atoi(argv[4]), argv[5]);
    else if (strcmp(command, "bad-owner") == 0 && argc > 3)
        result = bad_owner(argv[2], argv[3]);
    else if (strcmp(command, "save-manager") == 0)
        result = save_manager(argv[2]);
    else if (strcmp(command, "multiple") == 0)
        result = multiple(argc - 2, argv + 2);
    else if (strcmp(command, "stall-reader") == 0)
        result = stall_reader(argv[2]);
    else
        fprintf(stderr, "xhelper: unknown command %s\n", command);
    /* Closing the connection also destroys the peer windows and gives up their selections. */
    XCloseDisplay(display);
    return result;
}
