// The requestor's side of a transfer: ask the owner to convert, take the reply
// whole or by INCR, and give up cleanly on silence, on an endless transfer or
// on a payload past the limit. A blocking read keeps the clipboard, repaints and
// the window manager's pings served, and leaves input queued for the program.
#include <errno.h>
#include <poll.h>
#include <string.h>

#include "foundation/log.h"
#include "platform/clipboard_formats.h"
#include "x11_selection.h"

namespace {

const i64 SECOND_US = 1000000;
const i64 ANSWER_US = 5 * SECOND_US;    // for the owner's first reply
const i64 SILENCE_US = 10 * SECOND_US;  // between INCR chunks
const i64 WHOLE_US = 30 * SECOND_US;    // for everything: a trickle never ends otherwise
const i64 REUSE_US = 15 * SECOND_US;    // an abandoned property may still get a late answer
const long READ_UNITS = 1 << 20;        // 4 MiB per XGetWindowProperty
const i64 NAMES_LIMIT = 64 * 1024;      // a TARGETS reply: thousands of names

enum Stage : u8 { IDLE, AWAIT_NOTIFY, AWAIT_CHUNK };

struct Transfer {
    Stage stage;
    Atom selection, target, property;
    i64 started_us, last_us, reusable_us;
    Atom type;
    int format;
    u8 *data;  // file-buffer shaped: 32 zero bytes before, zeros after size
    i64 size, capacity;
    i64 limit;  // bytes accepted from the owner
    ReceiveDone done;
    void *user;
};

Transfer transfers[RECEIVE_SLOTS];

enum { PAD = 32 };

bool reserve(Transfer &t, i64 more) {
    i64 need = t.size + more;
    if (need <= t.capacity) return true;
    i64 capacity = t.capacity ? t.capacity * 2 : 64 * 1024;
    if (capacity < need) capacity = need;
    if (capacity > t.limit) capacity = t.limit;
    u8 *block = (u8 *)mem_realloc(t.data ? t.data - PAD : nullptr, (u64)capacity + 2 * PAD);
    if (!block) return false;
    if (!t.data) memset(block, 0, PAD);
    memset(block + PAD + t.size, 0, (size_t)(capacity + PAD - t.size));
    t.data = block + PAD;
    t.capacity = capacity;
    return true;
}

// Xlib hands format-32 items over as longs and format-16 ones as shorts; they
// are kept as 32- and 16-bit values so the bytes mean the same on every machine.
void append_items(Transfer &t, const unsigned char *items, unsigned long count, int format) {
    u8 *out = t.data + t.size;
    if (format == 8) memcpy(out, items, count);
    for (unsigned long i = 0; format == 16 && i < count; i++) {
        u16 v = (u16)((const short *)items)[i];
        memcpy(out + 2 * i, &v, 2);
    }
    for (unsigned long i = 0; format == 32 && i < count; i++) {
        u32 v = (u32)((const long *)items)[i];
        memcpy(out + 4 * i, &v, 4);
    }
    t.size += (i64)count * (format / 8);
}

// Reads and deletes the property. *announced is set for an INCR start; *got
// receives the bytes added (0 for the empty property that ends INCR).
ReceiveResult read_property(Transfer &t, bool *announced, i64 *got) {
    Display *d = x11_state.display;
    *announced = false;
    *got = 0;
    for (long offset = 0;;) {
        X11Property p;
        if (!x11_get_property(x11_sel.window, t.property, offset, READ_UNITS, true, AnyPropertyType, &p))
            return RECEIVE_FAILED;
        const Atom type = p.type;
        const int format = p.format;
        const unsigned long count = p.count, after = p.after;
        i64 bytes = (i64)count * (format / 8);
        ReceiveResult r = RECEIVE_OK;
        if (type == None || (format != 8 && format != 16 && format != 32)) r = RECEIVE_FAILED;
        else if (offset == 0 && type == x11_sel.atoms.incr) *announced = true;
        else if ((i64)after > t.limit || t.size + bytes + (i64)after > t.limit) r = RECEIVE_TOO_LARGE;
        else if (t.size > 0 && (type != t.type || format != t.format)) r = RECEIVE_FAILED;
        else if (!reserve(t, bytes)) r = RECEIVE_FAILED;
        if (r == RECEIVE_OK && !*announced) {
            append_items(t, p.data, count, format);
            t.type = type, t.format = format;
            *got += bytes;
        }
        x11_free_property(&p);
        if (r != RECEIVE_OK || *announced || after == 0) {
            if (after) x11.XDeleteProperty(d, x11_sel.window, t.property);
            return r;
        }
        offset += (long)(bytes / 4);
    }
}

const char *const result_messages[] = {
    nullptr,
    nullptr,
    "Clipboard: the owner did not answer in time; read abandoned\n",
    "Clipboard: the data passed its size limit; read abandoned\n",
    "Clipboard: the owner's reply was malformed or did not fit in memory\n",
};

void finish(Transfer &t, ReceiveResult result) {
    // An owner that kept sending until the whole transfer's time ran out did answer.
    bool still_sending = result == RECEIVE_TIMEOUT && t.stage == AWAIT_CHUNK &&
                         platform_microseconds() - t.last_us < SILENCE_US;
    if (still_sending) log_message("Clipboard: the transfer was still going after %lld s; read abandoned\n",
                                   (long long)(WHOLE_US / SECOND_US));
    else if (result_messages[result]) log_message("%s", result_messages[result]);
    Receipt receipt = {result, t.type, t.format, FileBuffer{0, nullptr}};
    if (result == RECEIVE_OK) {
        if (!t.data && !reserve(t, 1)) receipt.result = RECEIVE_FAILED;
        else receipt.data = FileBuffer{t.size, t.data};
    } else if (t.data) {
        mem_free(t.data - PAD);
    }
    // An owner given up on may still answer late or send chunks to this property.
    if (result != RECEIVE_OK && result != RECEIVE_REFUSED) t.reusable_us = platform_microseconds() + REUSE_US;
    t.stage = IDLE;
    t.data = nullptr;
    t.size = t.capacity = 0;
    ReceiveDone done = t.done;
    void *user = t.user;
    t.done = nullptr;
    if (done) done(user, &receipt);
    else file_buffer_free(&receipt.data);
}

void on_notify(const XSelectionEvent &e) {
    for (Transfer &t : transfers) {
        if (t.stage != AWAIT_NOTIFY || e.selection != t.selection || e.target != t.target) continue;
        if (e.property != t.property && e.property != None) continue;
        if (e.property == None) return finish(t, RECEIVE_REFUSED);
        bool announced = false;
        i64 got = 0;
        ReceiveResult r = read_property(t, &announced, &got);
        if (r == RECEIVE_OK && announced) {
            t.stage = AWAIT_CHUNK;  // the deletion of INCR asked for the first chunk
            t.last_us = platform_microseconds();
            return;
        }
        return finish(t, r);
    }
}

void on_property(const XPropertyEvent &e) {
    if (e.state != PropertyNewValue) return;
    for (Transfer &t : transfers) {
        if (t.stage != AWAIT_CHUNK || e.atom != t.property) continue;
        bool announced = false;
        i64 got = 0;
        ReceiveResult r = read_property(t, &announced, &got);
        if (r != RECEIVE_OK || announced) return finish(t, r == RECEIVE_OK ? RECEIVE_FAILED : r);
        if (got == 0) return finish(t, RECEIVE_OK);
        t.last_us = platform_microseconds();
        return;
    }
}

i64 deadline_of(const Transfer &t) {
    i64 whole = t.started_us + WHOLE_US;
    i64 step = t.stage == AWAIT_NOTIFY ? t.started_us + ANSWER_US : t.last_us + SILENCE_US;
    return step < whole ? step : whole;
}

bool servable(XEvent *e) {
    Window w = e->xany.window;
    bool main_window = x11_state.window && w == x11_state.xwindow;
    switch (e->type) {
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify: return w == x11_sel.window;
    case PropertyNotify:
    case DestroyNotify: return w == x11_sel.window || send_handles_window(w);
    case Expose: return main_window;
    // Answering pings keeps the window manager from offering to kill a program that waits.
    case ClientMessage:
        return main_window && e->xclient.message_type == x11_state.atoms.wm_protocols &&
               (Atom)e->xclient.data.l[0] == x11_state.atoms.net_wm_ping;
    default: return false;
    }
}

struct WaitContext {
    Bool (*pick)(Display *, XEvent *, XPointer);
    XPointer arg;
};

Bool pick_wanted_or_servable(Display *d, XEvent *e, XPointer context) {
    WaitContext *c = (WaitContext *)context;
    return (c->pick && c->pick(d, e, c->arg)) || servable(e);
}

struct SyncOutcome {
    bool finished;
    Receipt receipt;
};

void sync_done(void *user, Receipt *receipt) {
    SyncOutcome *outcome = (SyncOutcome *)user;
    outcome->finished = true;
    outcome->receipt = *receipt;
}

}  // namespace

bool receive_start(Atom selection, Atom target, Time time, Atom property, ReceiveDone done, void *user) {
    i64 now = platform_microseconds();
    for (int i = 0; i < RECEIVE_SLOTS; i++) {
        Transfer &t = transfers[i];
        if (t.stage != IDLE || now < t.reusable_us) continue;
        Atom p = property ? property : x11_sel.atoms.receive_property[i];
        // A slot's property may be named by the caller (the list of targets to save).
        bool clash = false;
        for (const Transfer &o : transfers) clash = clash || (o.stage != IDLE && o.property == p);
        if (clash) return false;
        // A list of target names is small; only data may come near the payload limit.
        bool names = target == x11_sel.atoms.targets || target == x11_sel.atoms.save_targets;
        i64 limit = names ? NAMES_LIMIT : (i64)CLIPBOARD_MAX_BYTES;
        t = Transfer{AWAIT_NOTIFY, selection, target, p, now, now, 0, None, 0, nullptr, 0, 0, limit, done, user};
        if (!property) x11.XDeleteProperty(x11_state.display, x11_sel.window, p);
        x11.XConvertSelection(x11_state.display, selection, target, p, x11_sel.window, time);
        x11.XFlush(x11_state.display);
        return true;
    }
    return false;
}

bool wait_for_event(Bool (*pick)(Display *, XEvent *, XPointer), XPointer arg, i64 deadline, XEvent *out,
                    const bool *stop) {
    Display *d = x11_state.display;
    WaitContext context = {pick, arg};
    bool was_waiting = x11_sel.waiting;
    x11_sel.waiting = true;
    bool found = false;
    while (!(stop && *stop)) {
        XEvent event;
        if (x11.XCheckIfEvent(d, &event, pick_wanted_or_servable, (XPointer)&context)) {
            if (pick && pick(d, &event, arg)) {
                *out = event;
                found = true;
                break;
            }
            x11_handle_event(&event);
            continue;
        }
        i64 now = platform_microseconds();
        if (now >= deadline) break;
        x11_selection_expire();
        i64 ms = (deadline - now) / 1000 + 1;
        pollfd fd = {ConnectionNumber(d), POLLIN, 0};
        int ready = poll(&fd, 1, ms > 100 ? 100 : (int)ms);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0 && (fd.revents & (POLLERR | POLLNVAL | POLLHUP))) break;
    }
    x11_sel.waiting = was_waiting;
    return found;
}

Receipt receive_now(Atom selection, Atom target, Atom property) {
    SyncOutcome outcome = {false, Receipt{RECEIVE_FAILED, None, 0, FileBuffer{0, nullptr}}};
    if (!receive_start(selection, target, x11_selection_time(), property, sync_done, &outcome)) return outcome.receipt;
    while (!outcome.finished) {
        XEvent unused;
        // In steps: the transfer's own deadlines are checked between them.
        wait_for_event(nullptr, nullptr, platform_microseconds() + 200000, &unused, &outcome.finished);
        x11_selection_expire();
    }
    return outcome.receipt;
}

void receive_handle_event(XEvent *event) {
    if (event->type == SelectionNotify) on_notify(event->xselection);
    else if (event->type == PropertyNotify) on_property(event->xproperty);
}

i64 receive_next_deadline(void) {
    i64 next = 0;
    for (const Transfer &t : transfers) {
        if (t.stage == IDLE) continue;
        i64 d = deadline_of(t);
        if (next == 0 || d < next) next = d;
    }
    return next;
}

void receive_expire(i64 now) {
    for (Transfer &t : transfers) {
        if (t.stage == IDLE || now < deadline_of(t)) continue;
        finish(t, RECEIVE_TIMEOUT);
    }
}
