// Presentation: copies rectangles of the back buffer to the window. A local X
// server reads them from a shared-memory segment (MIT-SHM); when that is
// missing or refused (a remote display, another IPC namespace) XPutImage sends
// the pixels through the connection instead.
//
// The back buffer itself stays ordinary heap memory that the program may draw
// into at any time; each presented rectangle is copied into the segment, and the
// segment is written again only after the server has finished with it. A visual
// with another pixel layout gets the rows repacked on the way (x11_pixel_format.cpp).
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "foundation/log.h"
#include "platform/back_buffer.h"
#include "x11_internal.h"

namespace {

bool attach_refused;

int note_attach_error(Display *, XErrorEvent *) {
    attach_refused = true;
    return 0;
}

X11Presenter &presenter(void) { return x11_state.presenter; }
const X11PixelFormat &format(void) { return x11_state.pixel_format; }
int native_byte_order(void) { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst; }

void destroy_image(XImage **image) {
    if (!*image) return;
    (*image)->data = nullptr;  // the pixels are not the image's to free
    XDestroyImage(*image);
    *image = nullptr;
}

void release_segment(void) {
    X11Presenter &p = presenter();
    destroy_image(&p.shm_image);
    if (p.segment.shmid < 0) return;
    if (p.segment_attached && x11.XShmDetach) {
        x11.XShmDetach(x11_state.display, &p.segment);
        x11.XSync(x11_state.display, False);
    }
    if (p.segment.shmaddr && p.segment.shmaddr != (char *)-1) shmdt(p.segment.shmaddr);
    p.segment = XShmSegmentInfo{};
    p.segment.shmid = -1;
    p.segment_attached = false;
    p.segment_bytes = 0;
}

// A server in another IPC namespace may find a different segment under our id
// (ids restart at 0 in every namespace) and attach that one without complaint.
// Two pixels written here and read back through a pixmap prove it is ours.
bool segment_is_shared(void) {
    X11Presenter &p = presenter();
    if (!x11.XCreatePixmap || !x11.XGetImage || !x11.XFreePixmap) return true;
    XImage *probe = x11.XShmCreateImage(x11_state.display, x11_state.visual, (unsigned)x11_state.depth, ZPixmap,
                                        p.segment.shmaddr, &p.segment, 2, 1);
    if (!probe || probe->bits_per_pixel != 8 * format().bytes_per_pixel) {
        destroy_image(&probe);
        return false;
    }
    u32 seed = (u32)getpid() * 2654435761u ^ (u32)(uintptr_t)p.segment.shmaddr;
    unsigned long colour_bits = x11_state.visual->red_mask | x11_state.visual->green_mask |
                                x11_state.visual->blue_mask;
    unsigned long cookie[2] = {seed & colour_bits, ~seed & colour_bits};
    XPutPixel(probe, 0, 0, cookie[0]);
    XPutPixel(probe, 1, 0, cookie[1]);
    // The pixmap is made for the window's visual, which may not be the root's.
    Pixmap pixmap = x11.XCreatePixmap(x11_state.display, x11_state.root, 2, 1, (unsigned)x11_state.depth);
    x11.XShmPutImage(x11_state.display, pixmap, p.gc, probe, 0, 0, 0, 0, 2, 1, False);
    XImage *back = x11.XGetImage(x11_state.display, pixmap, 0, 0, 2, 1, AllPlanes, ZPixmap);
    bool same = back && back->bits_per_pixel == probe->bits_per_pixel &&
                (XGetPixel(back, 0, 0) & colour_bits) == cookie[0] &&
                (XGetPixel(back, 1, 0) & colour_bits) == cookie[1];
    if (back) XDestroyImage(back);  // its pixels are its own
    x11.XFreePixmap(x11_state.display, pixmap);
    destroy_image(&probe);
    return same;
}

// A segment of bytes attached on both sides; false when the server refuses it.
bool attach_segment(u64 bytes) {
    X11Presenter &p = presenter();
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void *address = shmat(id, nullptr, 0);
    if (address == (void *)-1) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    p.segment.shmid = id;
    p.segment.shmaddr = (char *)address;
    p.segment.readOnly = True;  // the server only ever reads from it

    // A refused attach arrives as an asynchronous error; the sync brings it in
    // while the temporary handler is there to catch it.
    attach_refused = false;
    auto previous = x11.XSetErrorHandler(note_attach_error);
    Bool sent = x11.XShmAttach(x11_state.display, &p.segment);
    x11.XSync(x11_state.display, False);
    x11.XSetErrorHandler(previous);
    // Marked for removal now, so the segment goes away with the last detach even
    // if the program is killed.
    shmctl(id, IPC_RMID, nullptr);
    if (!sent || attach_refused) {
        release_segment();
        return false;
    }
    p.segment_attached = true;
    p.segment_bytes = bytes;
    if (segment_is_shared()) return true;
    release_segment();
    return false;
}

bool shm_functions_present(void) {
    return x11.XShmQueryExtension && x11.XShmGetEventBase && x11.XShmCreateImage && x11.XShmAttach &&
           x11.XShmDetach && x11.XShmPutImage && x11.XCheckIfEvent;
}

// The shared image for a buffer of this size, or null to present without it.
XImage *shm_image_for(const BackBuffer &buffer) {
    X11Presenter &p = presenter();
    if (!p.shm_usable) return nullptr;
    if (p.shm_image && p.shm_image->width == buffer.width && p.shm_image->height == buffer.height)
        return p.shm_image;
    destroy_image(&p.shm_image);
    const int bytes_per_pixel = format().bytes_per_pixel;
    u64 needed = (u64)buffer.width * (u64)buffer.height * (u64)bytes_per_pixel;
    if (p.segment_bytes < needed) {
        release_segment();
        // Sized like the back buffer's capacity so that most resizes reuse it.
        u64 bytes = (u64)back_buffer_capacity_for(buffer.width, buffer.height);
        if (bytes < needed || !attach_segment(bytes)) {
            log_message("MIT-SHM refused; presenting through XPutImage\n");
            p.shm_usable = false;
            return nullptr;
        }
        // A whole frame is written at once: one call makes its pages instead
        // of a fault for each.
        platform_prefault(p.segment.shmaddr, needed);
    }
    XImage *image = x11.XShmCreateImage(x11_state.display, x11_state.visual, (unsigned)x11_state.depth, ZPixmap,
                                        p.segment.shmaddr, &p.segment, (unsigned)buffer.width,
                                        (unsigned)buffer.height);
    // Rows are written with the back buffer's stride, in this machine's byte
    // order; any other layout is not ours.
    if (!image || image->bits_per_pixel != 8 * bytes_per_pixel ||
        image->bytes_per_line != buffer.width * bytes_per_pixel ||
        (format().convert && image->byte_order != native_byte_order())) {
        destroy_image(&image);
        release_segment();
        p.shm_usable = false;
        return nullptr;
    }
    p.shm_image = image;
    return image;
}

// Without conversion the image shows the back buffer's own pixels; with it, a
// buffer of the same size that each presented rectangle is repacked into.
char *plain_pixels_for(const BackBuffer &buffer) {
    X11Presenter &p = presenter();
    if (!format().convert) return (char *)buffer.pixels;
    u64 needed = (u64)buffer.width * (u64)buffer.height * (u64)format().bytes_per_pixel;
    if (p.converted_bytes < needed) {
        destroy_image(&p.plain_image);
        mem_free(p.converted);
        u64 bytes = (u64)back_buffer_capacity_for(buffer.width, buffer.height);
        p.converted = (u8 *)mem_alloc(bytes);
        p.converted_bytes = p.converted ? bytes : 0;
    }
    return (char *)p.converted;
}

XImage *plain_image_for(const BackBuffer &buffer) {
    X11Presenter &p = presenter();
    char *pixels = plain_pixels_for(buffer);
    if (!pixels) return nullptr;
    XImage *image = p.plain_image;
    if (image && image->width == buffer.width && image->height == buffer.height && image->data == pixels)
        return image;
    destroy_image(&p.plain_image);
    const int bytes_per_pixel = format().bytes_per_pixel;
    image = x11.XCreateImage(x11_state.display, x11_state.visual, (unsigned)x11_state.depth, ZPixmap, 0, pixels,
                             (unsigned)buffer.width, (unsigned)buffer.height, 8 * bytes_per_pixel,
                             (int)(buffer.width * bytes_per_pixel));
    if (!image) return nullptr;
    // The pixels are in this machine's order; Xlib converts if the server differs.
    image->byte_order = native_byte_order();
    p.plain_image = image;
    return image;
}

// The rows of a rectangle from the back buffer into an image of the window's
// layout and stride.
void write_rows(XImage *image, const BackBuffer &b, i64 x, i64 y, i64 w, i64 h) {
    const X11PixelFormat &f = format();
    for (i64 row = y; row < y + h; row++) {
        const u32 *source = b.pixels + row * b.width + x;
        u8 *target = (u8 *)image->data + row * image->bytes_per_line + x * f.bytes_per_pixel;
        if (f.convert) x11_convert_row(&f, source, target, w);
        else memcpy(target, source, (size_t)w * 4);
    }
}

Bool is_completion(Display *, XEvent *event, XPointer) {
    return event->type == presenter().shm_completion_type ? True : False;
}

void put_shared(XImage *image, const BackBuffer &b, i64 x, i64 y, i64 w, i64 h) {
    write_rows(image, b, x, y, w, h);
    x11.XShmPutImage(x11_state.display, x11_state.xwindow, presenter().gc, image, (int)x, (int)y, (int)x,
                     (int)y, (unsigned)w, (unsigned)h, True);
    // The segment may be written again only once the server has copied out of
    // it. After the sync the server has handled the request, so its completion
    // event is in the queue; taking it out keeps it from waking the main loop.
    // A failed put sends no completion, which the sync also cannot hang on.
    x11.XSync(x11_state.display, False);
    XEvent completion;
    x11.XCheckIfEvent(x11_state.display, &completion, is_completion, nullptr);
}

}  // namespace

void x11_presenter_init(void) {
    X11Presenter &p = presenter();
    p.gc = x11.XCreateGC(x11_state.display, x11_state.xwindow, 0, nullptr);
    p.segment.shmid = -1;
    p.shm_tried = true;
    p.shm_usable = shm_functions_present() && x11.XShmQueryExtension(x11_state.display);
    p.shm_completion_type = p.shm_usable ? x11.XShmGetEventBase(x11_state.display) + ShmCompletion : -1;
}

void x11_presenter_release(void) {
    release_segment();
    X11Presenter &p = presenter();
    destroy_image(&p.plain_image);
    mem_free(p.converted);
    p.converted = nullptr;
    p.converted_bytes = 0;
}

bool x11_is_presenter_event(const XEvent *event) {
    return presenter().shm_completion_type >= 0 && event->type == presenter().shm_completion_type;
}

void platform_present_rect(WindowRecord *window, i64 x, i64 y, i64 w, i64 h) {
    if (!window || window != x11_state.window || !(window->flags & WINDOW_ALIVE)) return;
    const BackBuffer &b = window->back_buffer;
    if (!b.pixels) return;
    // Every rectangle is presented whole, column 0 included, clipped to the
    // buffer (which may lag the client size when a resize was refused).
    i64 x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
    i64 x1 = x + w < b.width ? x + w : b.width, y1 = y + h < b.height ? y + h : b.height;
    if (x1 <= x0 || y1 <= y0) return;
    presenter().drawn = true;
    if (XImage *shared = shm_image_for(b)) {
        put_shared(shared, b, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    XImage *image = plain_image_for(b);
    if (!image) return;
    if (format().convert) write_rows(image, b, x0, y0, x1 - x0, y1 - y0);
    x11.XPutImage(x11_state.display, x11_state.xwindow, presenter().gc, image, (int)x0, (int)y0, (int)x0, (int)y0,
                  (unsigned)(x1 - x0), (unsigned)(y1 - y0));
    x11.XFlush(x11_state.display);
}

void platform_present_whole(WindowRecord *window) {
    if (!window) return;
    platform_present_rect(window, 0, 0, window->back_buffer.width, window->back_buffer.height);
}
