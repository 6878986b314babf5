// Pellimo as the CLIPBOARD owner: the offer made by a copy, the answers to
// TARGETS, TIMESTAMP, MULTIPLE and the data targets, formats produced only when
// someone asks for them, and the hand-over to a clipboard manager at exit.
#include <string.h>

#include "foundation/log.h"
#include "platform/clipboard_formats.h"
#include "x11_selection.h"

namespace {

// Keeps one offer of clipboard contents and answers other programs from it. A copy builds a new
// offer aside, takes the selection and only then replaces the shared one. Requests arrive through
// owner_handle_event and lead from a target to its item, whose bytes are produced at that moment
// if the item is lazy. Pastes inside the program read the same offer through the owner_ functions.
// A SelectionClear empties the offer, so callers ask owner_active before they rely on it.
enum { MAX_ITEMS = 16, MAX_TARGETS = 40, MAX_NAME = 255, MAX_PAIRS = 64 };

// One format of the offer. With a provide callback the item is lazy; without one its bytes are
// copied when it is added. The user pointer belongs to the item until release is called on it.
struct OfferItem {
    char name[MAX_NAME + 1];
    i64 name_length;
    SelectionBlob *blob;    // null until produced for a lazy item
    SelectionBlob *latin1;  // the STRING form of a text item, made when first asked for
    ClipboardProvide provide;
    void *user;
    void (*release)(void *user);
    bool tried;             // a lazy item is produced once, even when that fails
};

// One name a reader may ask for, and the type its reply carries. Several targets can share an item
// through its index, so a text is stored once for its five names.
struct OfferTarget {
    Atom target, type;
    i32 item;
    bool latin1;
};

struct Offer {
    bool owned;
    Time time;
    OfferItem items[MAX_ITEMS];
    i64 item_count;
    OfferTarget targets[MAX_TARGETS];
    i64 target_count;
};

Offer offer;

// Drops the offer's references and gives each user pointer back. The final memset also clears
// owned and both counts, so releasing the same offer again finds no items.
void release_offer(Offer &o) {
    for (i64 i = 0; i < o.item_count; i++) {
        OfferItem &item = o.items[i];
        blob_release(item.blob);
        blob_release(item.latin1);
        if (item.release) item.release(item.user);
    }
    memset(&o, 0, sizeof o);
}

// Once the table is full, further targets are dropped without a message; the item itself stays in
// the offer.
void add_target(Offer &o, Atom target, Atom type, i32 item, bool latin1) {
    if (o.target_count < MAX_TARGETS) o.targets[o.target_count++] = OfferTarget{target, type, item, latin1};
}

// Text is offered under every name readers use for it; TEXT lets the owner
// choose the encoding, and UTF-8 is the one that loses nothing.
void add_text_targets(Offer &o, i32 item) {
    const SelectionAtoms &a = x11_sel.atoms;
    add_target(o, a.utf8_string, a.utf8_string, item, false);
    add_target(o, a.text_utf8, a.text_utf8, item, false);
    add_target(o, a.text_plain, a.text_plain, item, false);
    add_target(o, a.string, a.string, item, true);
    add_target(o, a.text, a.utf8_string, item, false);
}

// Returns false without raising item_count, so release_offer will not see the refused item and the
// caller must release its user pointer itself.
bool add_item(Offer &o, const ClipboardItem &source) {
    if (o.item_count >= MAX_ITEMS || source.format.length <= 0 || source.format.length > MAX_NAME) return false;
    OfferItem &item = o.items[o.item_count];
    // The cleared array also ends the name with a zero: at most 255 bytes are copied into 256, and
    // strcmp and XInternAtom below depend on that.
    memset(&item, 0, sizeof item);
    memcpy(item.name, source.format.pointer, (size_t)source.format.length);
    item.name_length = source.format.length;
    item.provide = source.provide;
    item.user = source.user;
    item.release = source.release;
    if (!source.provide) {
        item.blob = blob_copy(source.bytes);
        if (!item.blob) return false;  // out of memory: this format is left out
    }
    // The item counts from here on, and its release now belongs to the offer.
    i32 index = (i32)o.item_count++;
    if (strcmp(item.name, CLIPBOARD_TEXT) == 0) {
        add_text_targets(o, index);
    } else {
        Atom target = x11.XInternAtom(x11_state.display, item.name, False);
        add_target(o, target, target, index, false);
    }
    return true;
}

// Returns the item's bytes, calling provide at most once. A failed, negative or oversized result
// leaves blob null with tried set, so later requests fail at once and TARGETS stops listing the
// item.
SelectionBlob *produce(OfferItem &item) {
    if (item.blob || !item.provide || item.tried) return item.blob;
    item.tried = true;
    i64 size = 0;
    void *made = item.provide(item.user, Span{item.name_length, item.name}, &size);
    if (made && (size < 0 || size > CLIPBOARD_MAX_BYTES)) {
        mem_free(made);
        made = nullptr;
    }
    if (made) item.blob = blob_adopt(made, size);
    return item.blob;
}

// The returned blob still belongs to the item: a caller that keeps it beyond the life of the offer
// must take a reference, as owner_bytes does.
SelectionBlob *bytes_of(const OfferTarget &t) {
    OfferItem &item = offer.items[t.item];
    SelectionBlob *blob = produce(item);
    if (!blob || !t.latin1) return blob;
    // The Latin-1 form is kept beside the UTF-8 one, so repeated STRING requests convert once. A
    // failed allocation is not remembered, and the next request tries again.
    if (!item.latin1) {
        char *text = (char *)mem_alloc((u64)blob->size + 1);
        if (!text) return nullptr;
        i64 n = clipboard_latin1_from_utf8(Span{blob->size, (const char *)blob->data}, text);
        item.latin1 = blob_adopt(text, n);
    }
    return item.latin1;
}

const OfferTarget *find_target(Atom target) {
    for (i64 i = 0; i < offer.target_count; i++)
        if (offer.targets[i].target == target) return &offer.targets[i];
    return nullptr;
}

// Xlib takes format 32 data as an array of C long, even where a long has 64 bits; passing an array
// of u32 would garble the values there.
void set_longs(Window w, Atom property, Atom type, const long *values, i64 count) {
    x11.XChangeProperty(x11_state.display, w, property, type, 32, PropModeReplace, (const unsigned char *)values,
                        (int)count);
}

bool answer_target(Window requestor, Atom target, Atom property) {
    const SelectionAtoms &a = x11_sel.atoms;
    if (target == a.targets) {
        // Room for the three fixed names plus a full target table, 43 in all.
        long list[MAX_TARGETS + 3] = {(long)a.targets, (long)a.timestamp, (long)a.multiple};
        i64 n = 3;
        for (i64 i = 0; i < offer.target_count; i++) {
            const OfferItem &item = offer.items[offer.targets[i].item];
            // Leaves out lazy items whose production has already failed, but lists untried ones
            // without producing them.
            if (item.blob || !item.tried) list[n++] = (long)offer.targets[i].target;
        }
        set_longs(requestor, property, XA_ATOM, list, n);
        return true;
    }
    if (target == a.timestamp) {
        long time = (long)offer.time;
        set_longs(requestor, property, a.integer, &time, 1);
        return true;
    }
    const OfferTarget *t = find_target(target);
    SelectionBlob *blob = t ? bytes_of(*t) : nullptr;
    return blob && send_reply(requestor, property, t->type, blob);
}

// MULTIPLE names (target, property) pairs in a property of the requestor's; a
// pair that cannot be converted gets None in place of its target.
bool answer_multiple(Window requestor, Atom property) {
    X11Property p;
    if (!x11_get_property(requestor, property, 0, MAX_PAIRS * 2, false, AnyPropertyType, &p)) return false;
    bool ok = p.data && p.format == 32 && p.count >= 2 && (p.type == x11_sel.atoms.atom_pair || p.type == XA_ATOM);
    long pairs[MAX_PAIRS * 2];
    // An odd last atom has no partner and is ignored: 5 atoms make 2 pairs.
    i64 n = ok ? (i64)(p.count & ~1ul) : 0;
    if (ok) memcpy(pairs, p.data, (size_t)n * sizeof(long));
    x11_free_property(&p);
    bool changed = false;
    for (i64 i = 0; i < n; i += 2) {
        Atom target = (Atom)pairs[i], into = (Atom)pairs[i + 1];
        // A MULTIPLE inside a MULTIPLE is refused like a pair without a property; the other pairs
        // are still answered.
        if (target != x11_sel.atoms.multiple && into != None && answer_target(requestor, target, into)) continue;
        pairs[i] = None;
        changed = true;
    }
    // The requestor reads its own property again to see which pairs failed, so it is rewritten
    // only when one did. The request as a whole succeeds even then.
    if (changed) set_longs(requestor, property, p.type, pairs, n);
    return ok;
}

// The server's millisecond clock wraps; "not before" is a half-range comparison.
bool not_before(Time t, Time owned) { return t == CurrentTime || (u32)((u32)t - (u32)owned) < 0x80000000u; }

void on_request(const XSelectionRequestEvent &r) {
    const SelectionAtoms &a = x11_sel.atoms;
    Atom property = r.property != None ? r.property : r.target;  // obsolete requestors name no property
    bool ok = false;
    // A request dated before the copy was meant for an earlier owner and is refused. With
    // ownership at 0xFFFFFFF0, a request at 0x10 is 0x20 later across the wrap and passes; one at
    // 0xFFFFFFEF differs by 0xFFFFFFFF and does not.
    if (r.selection == a.clipboard && offer.owned && not_before(r.time, offer.time)) {
        if (r.target == a.multiple) ok = r.property != None && answer_multiple(r.requestor, r.property);
        else ok = answer_target(r.requestor, r.target, property);
    }
    // Refused requests get a reply too, with property None; without it the requestor would wait
    // for nothing. The data is put in the property before this event announces it.
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = ok ? property : None;
    reply.xselection.time = r.time;
    x11.XSendEvent(x11_state.display, r.requestor, False, NoEventMask, &reply);
    x11.XFlush(x11_state.display);
}

// Runs inside XCheckIfEvent, where Xlib functions must not be called, so it only compares fields.
Bool pick_clear(Display *, XEvent *e, XPointer) {
    return e->type == SelectionClear && e->xselectionclear.window == x11_sel.window;
}

}  // namespace

void owner_handle_event(XEvent *event) {
    if (event->type == SelectionRequest) {
        on_request(event->xselectionrequest);
    } else if (event->type == SelectionClear && event->xselectionclear.selection == x11_sel.atoms.clipboard) {
        release_offer(offer);  // transfers still running keep their own references
    }
}

// Call this before reading the offer: it may empty it, so target pointers found earlier no longer
// hold afterwards.
bool owner_active(void) {
    if (!offer.owned) return false;
    // A loss of ownership may already wait in the queue: looking costs no round trip.
    XEvent event;
    while (x11.XCheckIfEvent(x11_state.display, &event, pick_clear, nullptr)) owner_handle_event(&event);
    return offer.owned;
}

i64 owner_targets(Atom *out, i64 capacity) {
    i64 n = 0;
    for (i64 i = 0; i < offer.target_count && n < capacity; i++) out[n++] = offer.targets[i].target;
    return n;
}

// Adds a reference for the caller, who must end it with blob_release; the bytes then outlive a
// change of owner.
SelectionBlob *owner_bytes(Atom target, Atom *type) {
    const OfferTarget *t = find_target(target);
    SelectionBlob *blob = t ? bytes_of(*t) : nullptr;
    if (!blob) return nullptr;
    *type = t->type;
    blob->references++;
    return blob;
}

// Takes charge of every item's user pointer, whatever the result: items are released here when
// refused, with the new offer when the server says no, and otherwise when the offer ends.
bool platform_clipboard_put(WindowRecord *, const ClipboardItem *items, i64 count) {
    Offer next = {};
    if (!x11_selection_ready()) {
        for (i64 i = 0; i < count; i++)
            if (items[i].release) items[i].release(items[i].user);
        return false;
    }
    for (i64 i = 0; i < count; i++)
        if (!add_item(next, items[i]) && items[i].release) items[i].release(items[i].user);
    next.time = x11_selection_time();
    Display *d = x11_state.display;
    x11.XSetSelectionOwner(d, x11_sel.atoms.clipboard, x11_sel.window, next.time);
    // XSetSelectionOwner reports no failure, so the owner is asked for. Until this check passes
    // the old offer stays untouched.
    if (x11.XGetSelectionOwner(d, x11_sel.atoms.clipboard) != x11_sel.window) {
        log_message("Clipboard: the server did not give Pellimo the clipboard\n");
        release_offer(next);
        return false;
    }
    next.owned = true;
    release_offer(offer);
    // The plain copy moves the blobs and user pointers into the shared offer; next must not be
    // released after it.
    offer = next;
    return true;
}

bool platform_clipboard_put_text(WindowRecord *window, Span utf8) {
    ClipboardItem item = {SPAN_LITERAL(CLIPBOARD_TEXT), utf8, nullptr, nullptr, nullptr};
    return platform_clipboard_put(window, &item, 1);
}

// Does nothing unless the program still owns the clipboard and a manager is running. The wanted
// targets are listed in a property of our window, which the SAVE_TARGETS request then names.
void platform_clipboard_hand_over(void) {
    if (!x11_sel.usable || !owner_active()) return;
    Display *d = x11_state.display;
    if (x11.XGetSelectionOwner(d, x11_sel.atoms.clipboard_manager) == None) return;
    // The manager is asked to keep the PNG and the text only: the bitmap is the
    // same picture again, several times larger.
    long keep[MAX_TARGETS];
    i64 n = 0;
    for (i64 i = 0; i < offer.target_count; i++) {
        const OfferTarget &t = offer.targets[i];
        bool text = strcmp(offer.items[t.item].name, CLIPBOARD_TEXT) == 0;
        if (text || t.target == x11_sel.atoms.png) keep[n++] = (long)t.target;
    }
    if (n == 0) return;
    set_longs(x11_sel.window, x11_sel.atoms.save_property, XA_ATOM, keep, n);
    Receipt r = receive_now(x11_sel.atoms.clipboard_manager, x11_sel.atoms.save_targets, x11_sel.atoms.save_property);
    if (r.result != RECEIVE_OK) log_message("Clipboard: the clipboard manager did not take the clipboard\n");
    file_buffer_free(&r.data);
}
