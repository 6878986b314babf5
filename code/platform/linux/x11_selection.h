// Shared state of the clipboard and drop files: the atoms they use, the hidden
// window that owns and receives selections (so the clipboard outlives the main
// window and its traffic never mixes with the window's own), and the pieces
// each file offers the others.
#pragma once
#include "x11_internal.h"

enum { PNG_NAME_VARIANTS = 8, RECEIVE_SLOTS = 4 };

struct SelectionAtoms {
    Atom clipboard, targets, timestamp, multiple, incr, atom_pair, integer;
    Atom clipboard_manager, save_targets, time_probe, save_property;
    Atom receive_property[RECEIVE_SLOTS];
    Atom utf8_string, text_utf8, text_plain, string, text;
    Atom png, png_variants[PNG_NAME_VARIANTS];  // "png", "PNG", "Png", ...
    Atom uri_list, gnome_copied_files;
    Atom xdnd_enter, xdnd_position, xdnd_status, xdnd_leave, xdnd_drop, xdnd_finished;
    Atom xdnd_selection, xdnd_type_list, xdnd_action_copy;
};

struct SelectionState {
    bool tried, usable;
    Window window;       // unmapped, input-only; owns CLIPBOARD and receives conversions
    SelectionAtoms atoms;
    Time last_user_time; // of the latest key or button event: copies are owned with it
    i64 chunk_bytes;     // largest property one request may carry
    bool waiting;        // inside a blocking read: the program must not be called back
};
extern SelectionState x11_sel;

// Interns the atoms and makes the window once; false when the clipboard cannot work.
bool x11_selection_ready(void);
Time x11_selection_time(void);  // the last user event's time, else the server's current time

// Reference-counted bytes: an offer and every transfer sending them share one copy.
struct SelectionBlob {
    i64 references;
    i64 size;
    u8 *data;  // from mem_alloc, freed with the last reference
};
SelectionBlob *blob_adopt(void *data, i64 size);  // takes the block; frees it when out of memory
SelectionBlob *blob_copy(Span bytes);
void blob_release(SelectionBlob *blob);

// x11_selection_send.cpp: the owner's replies, by INCR when they exceed one request.
bool send_reply(Window requestor, Atom property, Atom type, SelectionBlob *blob);
bool send_handles_window(Window window);
void send_handle_event(XEvent *event);
i64 send_next_deadline(void);  // microseconds, 0 when none
void send_expire(i64 now);

// x11_selection_receive.cpp: conversions asked of other owners.
enum ReceiveResult : i32 {
    RECEIVE_OK = 0,
    RECEIVE_REFUSED = 1,    // no owner, or the owner cannot give this target
    RECEIVE_TIMEOUT = 2,    // no answer, or an INCR transfer fell silent
    RECEIVE_TOO_LARGE = 3,  // above the payload limit
    RECEIVE_FAILED = 4,     // out of memory, or a malformed reply
};
struct Receipt {
    ReceiveResult result;
    Atom type;
    int format;       // 8, 16 or 32; items of 32 bits are stored as u32 here
    FileBuffer data;  // owned by the receiver of the Receipt
};
typedef void (*ReceiveDone)(void *user, Receipt *receipt);
// Starts a conversion into a free slot; done runs once with the outcome (the
// receipt's data then belongs to done). False when every slot is busy.
bool receive_start(Atom selection, Atom target, Time time, Atom property, ReceiveDone done, void *user);
// Blocks (serving other clipboard traffic, repaints and pings) until it ends.
Receipt receive_now(Atom selection, Atom target, Atom property);
void receive_handle_event(XEvent *event);
i64 receive_next_deadline(void);
void receive_expire(i64 now);
// Waits for one event the predicate picks, serving the others a wait may serve;
// false when the deadline (microseconds) passed first or *stop became true.
bool wait_for_event(Bool (*pick)(Display *, XEvent *, XPointer), XPointer arg, i64 deadline, XEvent *out,
                    const bool *stop = nullptr);

// x11_clipboard.cpp: the offer Pellimo makes while it owns CLIPBOARD.
void owner_handle_event(XEvent *event);
bool owner_active(void);  // after taking in any queued loss of ownership
i64 owner_targets(Atom *out, i64 capacity);
SelectionBlob *owner_bytes(Atom target, Atom *type);  // a new reference, or null

// x11_drop.cpp
bool drop_handle_message(const XClientMessageEvent &message);
bool drop_has_delivery(void);
void drop_deliver(void);
