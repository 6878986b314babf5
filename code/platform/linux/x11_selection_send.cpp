// The owner's side of a transfer. A reply that fits one request is a single
// property; a larger one goes by INCR (announce the size, then one chunk each
// time the requestor deletes the property, then an empty property), to several
// requestors at once, each given up after 10 s without a deletion.
#include <string.h>

#include "foundation/log.h"
#include "x11_selection.h"

namespace {

enum { MAX_SENDS = 64 };
const i64 SILENCE_US = 10 * 1000000;

struct Send {
    Window requestor;
    Atom property, type;
    SelectionBlob *blob;
    i64 offset;      // bytes sent so far
    bool finished;   // the closing empty property is written next
    i64 last_us;
};

Send sends[MAX_SENDS];
i64 send_count;

bool watched_elsewhere(Window w, i64 except) {
    for (i64 i = 0; i < send_count; i++)
        if (i != except && sends[i].requestor == w) return true;
    return false;
}

void end_send(i64 index, bool window_gone) {
    Send &s = sends[index];
    // Another transfer to the same window keeps its notifications coming; a
    // destroyed window has nothing left to unsubscribe from.
    if (!window_gone && !watched_elsewhere(s.requestor, index))
        x11.XSelectInput(x11_state.display, s.requestor, NoEventMask);
    blob_release(s.blob);
    sends[index] = sends[--send_count];
}

void change(Window w, Atom property, Atom type, const u8 *bytes, i64 count) {
    static const u8 nothing[1] = {0};
    x11.XChangeProperty(x11_state.display, w, property, type, 8, PropModeReplace, bytes ? bytes : nothing, (int)count);
}

// The requestor took the last chunk: the next one, or the empty end.
void advance(i64 index) {
    Send &s = sends[index];
    if (s.finished) {
        change(s.requestor, s.property, s.type, nullptr, 0);
        end_send(index, false);
        return;
    }
    i64 left = s.blob->size - s.offset;
    i64 chunk = left < x11_sel.chunk_bytes ? left : x11_sel.chunk_bytes;
    change(s.requestor, s.property, s.type, s.blob->data + s.offset, chunk);
    s.offset += chunk;
    s.finished = s.offset >= s.blob->size;
    s.last_us = platform_microseconds();
}

}  // namespace

bool send_reply(Window requestor, Atom property, Atom type, SelectionBlob *blob) {
    if (blob->size <= x11_sel.chunk_bytes) {
        change(requestor, property, type, blob->data, blob->size);
        return true;
    }
    if (send_count >= MAX_SENDS) {
        log_message("Clipboard: %d transfers already running, request refused\n", MAX_SENDS);
        return false;
    }
    // Watching must start before the requestor can see INCR and delete it.
    x11.XSelectInput(x11_state.display, requestor, PropertyChangeMask | StructureNotifyMask);
    long size = blob->size;
    x11.XChangeProperty(x11_state.display, requestor, property, x11_sel.atoms.incr, 32, PropModeReplace,
                        (const unsigned char *)&size, 1);
    blob->references++;
    sends[send_count++] = Send{requestor, property, type, blob, 0, false, platform_microseconds()};
    return true;
}

bool send_handles_window(Window window) { return window != None && watched_elsewhere(window, -1); }

void send_handle_event(XEvent *event) {
    Window w = event->xany.window;
    for (i64 i = send_count - 1; i >= 0; i--) {
        if (sends[i].requestor != w) continue;
        if (event->type == DestroyNotify) {
            end_send(i, true);  // nobody is left to read the rest
        } else if (event->type == PropertyNotify && event->xproperty.state == PropertyDelete &&
                   event->xproperty.atom == sends[i].property) {
            advance(i);
            return;
        }
    }
}

i64 send_next_deadline(void) {
    i64 next = 0;
    for (i64 i = 0; i < send_count; i++) {
        i64 d = sends[i].last_us + SILENCE_US;
        if (next == 0 || d < next) next = d;
    }
    return next;
}

void send_expire(i64 now) {
    for (i64 i = send_count - 1; i >= 0; i--) {
        if (now < sends[i].last_us + SILENCE_US) continue;
        log_message("Clipboard: a reader stopped taking its data; transfer abandoned\n");
        end_send(i, false);
    }
}
