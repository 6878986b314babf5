// The common ground of the clipboard and of drops: the hidden selection window,
// the atoms, shared byte blocks, the routing of selection events and the
// deadlines that make the event loop wake up for transfers in flight.
#include <string.h>

#include "x11_selection.h"

// Holds the one state object that the owner, send, receive and drop code share, and fills it on
// first need: x11_selection_ready interns the atoms, makes the window and sets the chunk size.
// After that x11_selection_handle_event sorts events by type and window and hands them to that
// code. x11_selection_timeout_ms tells a waiting loop how long it may sleep, and
// x11_selection_expire must run after the sleep to end what ran out. Blobs let several transfers
// send the same bytes without copying them.
SelectionState x11_sel;

namespace {

void intern_all(void) {
    SelectionAtoms &a = x11_sel.atoms;
    // Every spelling of "png" is the same format; atoms compare faster than names.
    static const char *const png_names[PNG_NAME_VARIANTS] = {"png", "Png", "pNg", "PNg", "pnG", "PnG", "pNG", "PNG"};
    const X11AtomName names[] = {
        {&a.clipboard, "CLIPBOARD"}, {&a.targets, "TARGETS"}, {&a.timestamp, "TIMESTAMP"},
        {&a.multiple, "MULTIPLE"}, {&a.incr, "INCR"}, {&a.atom_pair, "ATOM_PAIR"}, {&a.integer, "INTEGER"},
        {&a.clipboard_manager, "CLIPBOARD_MANAGER"}, {&a.save_targets, "SAVE_TARGETS"},
        {&a.time_probe, "PELLIMO_TIME"}, {&a.save_property, "PELLIMO_SAVE_TARGETS"},
        {&a.receive_property[0], "PELLIMO_SELECTION_0"}, {&a.receive_property[1], "PELLIMO_SELECTION_1"},
        {&a.receive_property[2], "PELLIMO_SELECTION_2"}, {&a.receive_property[3], "PELLIMO_SELECTION_3"},
        {&a.utf8_string, "UTF8_STRING"}, {&a.text_utf8, CLIPBOARD_TEXT}, {&a.text_plain, "text/plain"},
        {&a.string, "STRING"}, {&a.text, "TEXT"}, {&a.png, "image/png"},
        {&a.uri_list, "text/uri-list"}, {&a.gnome_copied_files, "x-special/gnome-copied-files"},
        {&a.xdnd_enter, "XdndEnter"}, {&a.xdnd_position, "XdndPosition"}, {&a.xdnd_status, "XdndStatus"},
        {&a.xdnd_leave, "XdndLeave"}, {&a.xdnd_drop, "XdndDrop"}, {&a.xdnd_finished, "XdndFinished"},
        {&a.xdnd_selection, "XdndSelection"}, {&a.xdnd_type_list, "XdndTypeList"},
        {&a.xdnd_action_copy, "XdndActionCopy"},
        {&a.png_variants[0], png_names[0]}, {&a.png_variants[1], png_names[1]},
        {&a.png_variants[2], png_names[2]}, {&a.png_variants[3], png_names[3]},
        {&a.png_variants[4], png_names[4]}, {&a.png_variants[5], png_names[5]},
        {&a.png_variants[6], png_names[6]}, {&a.png_variants[7], png_names[7]},
    };
    // The eight entries above are written out by hand, so a changed count stops the build instead
    // of leaving an atom unset.
    static_assert(PNG_NAME_VARIANTS == 8, "one name for each spelling");
    x11_intern_atoms(names, int(sizeof names / sizeof names[0]));
}

bool slots_present(void) {
    return x11.XSetSelectionOwner && x11.XGetSelectionOwner && x11.XConvertSelection && x11.XSelectInput &&
           x11.XMaxRequestSize && x11.XCheckIfEvent && x11.XDeleteProperty;
}

// Runs inside XCheckIfEvent, where Xlib must not be called, so it only compares fields. The atom
// is compared too, because incoming transfers change other properties of this window.
Bool pick_time_probe(Display *, XEvent *event, XPointer) {
    return event->type == PropertyNotify && event->xproperty.window == x11_sel.window &&
           event->xproperty.atom == x11_sel.atoms.time_probe;
}

// Zero means no deadline and loses to a real one: (0, 700) gives 700, (500, 700) gives 500, (0, 0)
// stays 0.
i64 earliest(i64 a, i64 b) { return a == 0 ? b : b == 0 ? a : a < b ? a : b; }

}  // namespace

bool x11_selection_ready(void) {
    if (x11_sel.tried) return x11_sel.usable;
    if (!x11_state.display) return false;
    // Set only once a display exists, so a call made too early can be repeated, while a failure
    // after this point is final.
    x11_sel.tried = true;
    if (!slots_present()) return false;
    intern_all();
    XSetWindowAttributes attributes = {};
    // Without this mask neither the time probe nor the chunks of an INCR transfer would be
    // noticed.
    attributes.event_mask = PropertyChangeMask;
    x11_sel.window = x11.XCreateWindow(x11_state.display, x11_state.root, -10, -10, 1, 1, 0, 0, InputOnly,
                                       CopyFromParent, CWEventMask, &attributes);
    // The request size counts 4-byte units; some room stays for the request's own header.
    x11_sel.chunk_bytes = (i64)x11.XMaxRequestSize(x11_state.display) * 4 - 256;
    // A maximum of 65535 units gives 65535 * 4 - 256 = 261884 bytes, which lies inside both
    // bounds.
    if (x11_sel.chunk_bytes < 4096) x11_sel.chunk_bytes = 4096;
    if (x11_sel.chunk_bytes > (1 << 20)) x11_sel.chunk_bytes = 1 << 20;
    x11_sel.usable = x11_sel.window != None;
    return x11_sel.usable;
}

Time x11_selection_time(void) {
    if (x11_sel.last_user_time != CurrentTime) return x11_sel.last_user_time;
    // Without an event to own the clipboard with, the server's clock is read by
    // touching a property: the notification carries the time.
    x11.XChangeProperty(x11_state.display, x11_sel.window, x11_sel.atoms.time_probe, XA_STRING, 8,
                        PropModeAppend, (const unsigned char *)"", 0);
    XEvent event;
    // May block for up to two seconds, with other servable events handled meanwhile.
    if (wait_for_event(pick_time_probe, nullptr, platform_microseconds() + 2000000, &event))
        return event.xproperty.time;
    return CurrentTime;
}

// The caller gets the first reference. The block is gone even on failure, so blob_copy can return
// the result unchecked.
SelectionBlob *blob_adopt(void *data, i64 size) {
    SelectionBlob *blob = (SelectionBlob *)mem_alloc(sizeof(SelectionBlob));
    if (!blob) {
        mem_free(data);
        return nullptr;
    }
    *blob = SelectionBlob{1, size, (u8 *)data};
    return blob;
}

SelectionBlob *blob_copy(Span bytes) {
    i64 n = bytes.length > 0 ? bytes.length : 0;
    // The extra byte keeps the request above zero for an empty span, so null here means out of
    // memory. It is not counted in the size.
    void *data = mem_alloc((u64)n + 1);
    if (!data) return nullptr;
    if (n) memcpy(data, bytes.pointer, (size_t)n);
    return blob_adopt(data, n);
}

// The count is a plain integer, so references must be taken and dropped on one thread.
void blob_release(SelectionBlob *blob) {
    if (!blob || --blob->references > 0) return;
    mem_free(blob->data);
    mem_free(blob);
}

// True means the event was used up here. Key and button events only leave their time behind and
// return false, so the caller still handles them.
bool x11_selection_handle_event(XEvent *event) {
    int type = event->type;
    if (type == KeyPress || type == KeyRelease) x11_sel.last_user_time = event->xkey.time;
    if (type == ButtonPress || type == ButtonRelease) x11_sel.last_user_time = event->xbutton.time;
    // Drops can arrive before anything was copied, so the atoms are ready from the first event.
    if (!x11_sel.tried) x11_selection_ready();
    if (!x11_sel.usable) return false;
    // Only core events are looked at: extension events keep other fields where
    // these keep the window.
    Window w = event->xany.window;
    switch (type) {
    case SelectionRequest:
    case SelectionClear:
        if (w != x11_sel.window) return false;
        owner_handle_event(event);
        return true;
    case SelectionNotify:
        if (w != x11_sel.window) return false;
        receive_handle_event(event);
        return true;
    case PropertyNotify:
    case DestroyNotify:
        // A change on the hidden window may be an incoming chunk; on a requestor's window it may
        // be the deletion that asks for the next outgoing one.
        if (type == PropertyNotify && w == x11_sel.window) receive_handle_event(event);
        else if (send_handles_window(w)) send_handle_event(event);
        else return false;
        return true;
    case ClientMessage:
        return w == x11_state.xwindow && x11_state.window && drop_handle_message(event->xclient);
    default: return false;
    }
}

int x11_selection_timeout_ms(void) {
    if (!x11_sel.usable) return -1;
    i64 next = earliest(send_next_deadline(), receive_next_deadline());
    if (next == 0) return -1;
    // Rounded up so the loop does not spin through the last fraction: 900 us left gives 1 ms, not
    // 0.
    i64 ms = (next - platform_microseconds()) / 1000 + 1;
    return ms < 0 ? 0 : ms > 60000 ? 60000 : (int)ms;
}

// Expiring a receive runs its done callback from here.
void x11_selection_expire(void) {
    if (!x11_sel.usable) return;
    i64 now = platform_microseconds();
    send_expire(now);
    receive_expire(now);
}

bool x11_selection_has_delivery(void) { return x11_sel.usable && !x11_sel.waiting && drop_has_delivery(); }

void x11_selection_deliver(void) {
    if (x11_sel.usable && !x11_sel.waiting) drop_deliver();
}
