// Pellimo as an XDND (version 5) drop target: files dragged from another
// program arrive as a text/uri-list, become local paths and reach the program
// as one files-dropped event. Messages are taken only from the source that
// entered, and nothing of the drop's text is trusted beyond what it proves.
#include <string.h>
#include <unistd.h>

#include "foundation/log.h"
#include "platform/clipboard_formats.h"
#include "x11_selection.h"

namespace {

enum { XDND_VERSION = 5, MIN_VERSION = 2, MAX_TYPES = 256 };

struct DropState {
    Window source;       // None when no drag is over the window
    int version;
    bool acceptable;     // the source offers text/uri-list
    i64 root_x, root_y;  // of the last position message
    bool transferring;   // the list is on its way
    Window finished_to;  // whom to tell when the transfer ends
    FileBuffer ready;    // a finished list waiting for the program
    u32 ready_count;
    i64 ready_x, ready_y;
};

DropState drop;

void send_message(Window to, Atom type, long l1, long l2, long l3, long l4) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)x11_state.xwindow;
    e.xclient.data.l[1] = l1, e.xclient.data.l[2] = l2, e.xclient.data.l[3] = l3, e.xclient.data.l[4] = l4;
    x11.XSendEvent(x11_state.display, to, False, NoEventMask, &e);
    x11.XFlush(x11_state.display);
}

void send_finished(Window to, bool accepted) {
    const SelectionAtoms &a = x11_sel.atoms;
    send_message(to, a.xdnd_finished, accepted ? 1 : 0, accepted ? (long)a.xdnd_action_copy : (long)None, 0, 0);
}

// More than three types are listed in a property of the source window.
bool source_offers_uri_list(const XClientMessageEvent &m) {
    const Atom wanted = x11_sel.atoms.uri_list;
    if (!(m.data.l[1] & 1)) return (Atom)m.data.l[2] == wanted || (Atom)m.data.l[3] == wanted || (Atom)m.data.l[4] == wanted;
    long types[MAX_TYPES];
    i64 count = x11_read_longs(drop.source, x11_sel.atoms.xdnd_type_list, XA_ATOM, types, MAX_TYPES);
    for (i64 i = 0; i < count; i++)
        if ((Atom)types[i] == wanted) return true;
    return false;
}

void on_enter(const XClientMessageEvent &m) {
    int version = (int)((unsigned long)m.data.l[1] >> 24);
    drop.source = (Window)m.data.l[0];
    drop.version = version < XDND_VERSION ? version : XDND_VERSION;
    drop.acceptable = version >= MIN_VERSION && source_offers_uri_list(m);
}

void on_position(const XClientMessageEvent &m) {
    drop.root_x = (i64)(((unsigned long)m.data.l[2] >> 16) & 0xffff);
    drop.root_y = (i64)((unsigned long)m.data.l[2] & 0xffff);
    // One drop at a time: while a list is still on its way a second one is refused.
    bool accept = drop.acceptable && !drop.transferring;
    // Bit 1 asks for a position message on every move: the whole window accepts.
    send_message(drop.source, x11_sel.atoms.xdnd_status, accept ? 3 : 2, 0, 0,
                 accept ? (long)x11_sel.atoms.xdnd_action_copy : (long)None);
}

void list_arrived(void *, Receipt *r) {
    drop.transferring = false;
    bool delivered = false;
    if (r->result == RECEIVE_OK && r->format == 8) {
        char host[256] = "";
        if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
        u32 count = 0;
        FileBuffer list = clipboard_file_list(Span{r->data.size, (const char *)r->data.data}, span_from_cstr(host), &count);
        // Nothing usable still makes an event, with an empty list, as on other systems.
        if (!list.data) list = clipboard_buffer(2);
        if (list.data) {
            file_buffer_free(&drop.ready);
            drop.ready = list;
            drop.ready_count = count;
            delivered = count > 0;
        }
    } else {
        log_message("Drop: the file list did not arrive (%d)\n", (int)r->result);
    }
    file_buffer_free(&r->data);
    send_finished(drop.finished_to, delivered);
}

void on_drop(const XClientMessageEvent &m) {
    Window source = drop.source;
    drop.source = None;
    if (!drop.acceptable || drop.transferring) {
        send_finished(source, false);
        return;
    }
    Window child = None;
    int x = 0, y = 0;
    if (!x11.XTranslateCoordinates(x11_state.display, x11_state.root, x11_state.xwindow, (int)drop.root_x,
                                   (int)drop.root_y, &x, &y, &child))
        x = y = 0;
    drop.ready_x = x, drop.ready_y = y;
    drop.finished_to = source;
    // Version 1 and later carry the drop's timestamp, which the conversion must use.
    Time time = (Time)(unsigned long)m.data.l[2];
    drop.transferring = receive_start(x11_sel.atoms.xdnd_selection, x11_sel.atoms.uri_list, time, None,
                                      list_arrived, nullptr);
    if (!drop.transferring) send_finished(source, false);
}

}  // namespace

bool drop_handle_message(const XClientMessageEvent &m) {
    const SelectionAtoms &a = x11_sel.atoms;
    Atom type = m.message_type;
    if (type != a.xdnd_enter && type != a.xdnd_position && type != a.xdnd_leave && type != a.xdnd_drop) return false;
    if (m.format != 32) return true;
    if (type == a.xdnd_enter) {
        on_enter(m);
        return true;
    }
    // Only the window that entered may move, leave or drop; anything else is a stray.
    if ((Window)m.data.l[0] != drop.source || drop.source == None) return true;
    if (type == a.xdnd_position) on_position(m);
    else if (type == a.xdnd_leave) drop.source = None;
    else on_drop(m);
    return true;
}

bool drop_has_delivery(void) { return drop.ready.data != nullptr; }

void drop_deliver(void) {
    if (!drop.ready.data) return;
    FileBuffer list = drop.ready;
    drop.ready = FileBuffer{0, nullptr};
    if (!x11_state.window) {
        file_buffer_free(&list);
        return;
    }
    InputEvent e;
    memset(&e, 0, sizeof e);
    e.type = EVENT_FILES_DROPPED;
    e.window = x11_state.window;
    e.drop.x = drop.ready_x, e.drop.y = drop.ready_y;
    e.drop.list = (const char *)list.data;
    e.drop.count = drop.ready_count;
    x11_send_event(&e);
    file_buffer_free(&list);
}
