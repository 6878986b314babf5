// The desktop's own file chooser through the XDG desktop portal (D-Bus): the
// one every desktop and sandbox offers, whatever dialog programs are
// installed. libdbus is opened by name like X11, so Pellimo starts without it;
// a missing library, session bus or portal makes the caller fall back to the
// dialog programs. While the chooser is open the X connection keeps being
// served, as it is for the dialog programs.
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/log.h"
#include "platform/paths.h"
#include "platform/uri_list.h"
#include "x11_internal.h"

namespace {

// Each libdbus function this code calls is named here once; the list is expanded twice, first into
// the fields of DBusSlots and then into the dlsym calls of bind_dbus. A new call needs its name
// added here, and a library that lacks that function then counts as unavailable.
#define DBUS_FUNCTIONS(F)                                                                                        \
    F(dbus_error_init) F(dbus_error_free) F(dbus_error_is_set) F(dbus_connection_open_private)                 \
    F(dbus_bus_register) F(dbus_bus_get_unique_name) F(dbus_connection_close) F(dbus_connection_unref)         \
    F(dbus_connection_set_exit_on_disconnect) F(dbus_connection_send_with_reply_and_block)                     \
    F(dbus_connection_read_write) F(dbus_connection_pop_message) F(dbus_connection_get_unix_fd)                \
    F(dbus_connection_get_is_connected) F(dbus_bus_add_match) F(dbus_message_new_method_call)                  \
    F(dbus_message_unref) F(dbus_message_is_signal) F(dbus_message_get_path) F(dbus_message_iter_init)         \
    F(dbus_message_iter_init_append) F(dbus_message_iter_append_basic) F(dbus_message_iter_open_container)     \
    F(dbus_message_iter_close_container) F(dbus_message_iter_get_arg_type) F(dbus_message_iter_get_basic)      \
    F(dbus_message_iter_next) F(dbus_message_iter_recurse)

struct DBusSlots {
// decltype takes the pointer type from the header's declaration without evaluating the name, so
// the slots are type-checked yet leave no link-time reference to libdbus.
#define DBUS_SLOT_FIELD(name) decltype(&::name) name;
    DBUS_FUNCTIONS(DBUS_SLOT_FIELD)
#undef DBUS_SLOT_FIELD
};

// The fields are null until bind_dbus has returned true; x11_portal_file_dialog makes that call
// before any helper below touches them.
DBusSlots dbus;

// Bound once; false for good when the library or any function is missing.
bool bind_dbus(void) {
    static int state = 0;  // 0 not tried, 1 bound, -1 unavailable
    if (state) return state > 0;
    // Set before the attempt, so each early return below leaves the failure remembered and later
    // dialogs don't search for the library again.
    state = -1;
    // The handle is never closed on success, because the slots keep pointing into the library.
    void *library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
#define DBUS_SLOT_BIND(name)                                         \
    dbus.name = (decltype(&::name))dlsym(library, #name);           \
    if (!dbus.name) {                                                \
        log_message("libdbus-1 has no %s: no desktop portal\n", #name); \
        return false;                                                \
    }
    // Expands to one lookup per function. The first missing one returns from bind_dbus itself,
    // with state still at -1.
    DBUS_FUNCTIONS(DBUS_SLOT_BIND)
#undef DBUS_SLOT_BIND
    state = 1;
    return true;
}

const char PORTAL_NAME[] = "org.freedesktop.portal.Desktop";
const char PORTAL_PATH[] = "/org/freedesktop/portal/desktop";
const char CHOOSER_INTERFACE[] = "org.freedesktop.portal.FileChooser";
const char REQUEST_INTERFACE[] = "org.freedesktop.portal.Request";
// Covers the reply to the method call, which carries the request's handle and not the user's
// choice. The wait for the choice has no limit, but this one blocks the window, so it is short.
enum : int { CALL_TIMEOUT_MS = 1000 };
// Counts extensions read from the list, skipped ones included. Each can add two patterns, so the
// filter holds at most 128.
enum : i64 { FILTER_PATTERNS = 64 };

// The session bus's address: the one the session names, else the usual socket.
// Never a bus started on demand (libdbus's X11 autolaunch would start a daemon).
bool session_bus_address(char *out, i64 capacity) {
    Span address = platform_environment("DBUS_SESSION_BUS_ADDRESS");
    // The length must stay below capacity to leave room for the NUL. An unset or overlong address
    // falls through to the socket in the runtime directory.
    if (address.length > 0 && address.length < capacity) {
        memcpy(out, address.pointer, (size_t)address.length);
        out[address.length] = 0;
        return true;
    }
    Span runtime = platform_environment("XDG_RUNTIME_DIR");
    if (runtime.length <= 0 || runtime.pointer[0] != '/') return false;
    char socket[PATH_MAX_BYTES];
    // A result that fills the buffer is treated as cut off, since a shortened path could name a
    // different file.
    if (format_text(socket, sizeof socket, "%.*s/bus", (int)runtime.length, runtime.pointer) >= PATH_MAX_BYTES - 1)
        return false;
    // Tests just that the name exists; a socket nobody listens on shows up later, when
    // open_session_bus fails to connect.
    if (access(socket, F_OK) != 0) return false;
    return format_text(out, capacity, "unix:path=%s", socket) < capacity - 1;
}

// Returns a registered connection that the caller must end with close_bus, or null with nothing
// left to release.
DBusConnection *open_session_bus(void) {
    // The extra 32 bytes take the "unix:path=" prefix, 10 characters, in front of a socket path of
    // nearly full length.
    char address[PATH_MAX_BYTES + 32];
    if (!session_bus_address(address, sizeof address)) return nullptr;
    DBusError error;
    dbus.dbus_error_init(&error);
    // A private connection belongs to this dialog alone. libdbus forbids closing a shared one,
    // which other code in the process could be using.
    DBusConnection *bus = dbus.dbus_connection_open_private(address, &error);
    // A connection opened by address has not yet said hello to the bus. Registering does that and
    // obtains the unique name that expected_request_path needs.
    if (bus && !dbus.dbus_bus_register(bus, &error)) {
        dbus.dbus_connection_close(bus);
        dbus.dbus_connection_unref(bus);
        bus = nullptr;
    }
    if (dbus.dbus_error_is_set(&error)) dbus.dbus_error_free(&error);
    // With this setting on, libdbus ends the whole process when the bus goes away. With it off,
    // wait_for_response notices the loss and returns WAIT_FAILED.
    if (bus) dbus.dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}

// The order matters: a private connection has to be closed before its last reference is dropped.
void close_bus(DBusConnection *bus) {
    dbus.dbus_connection_close(bus);
    dbus.dbus_connection_unref(bus);
}

void append_string(DBusMessageIter *iter, const char *text) {
    // libdbus wants the address of the value, and for a string the value is itself a pointer,
    // hence &text.
    dbus.dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &text);
}

// One a{sv} entry whose value is of the basic type given.
void append_entry(DBusMessageIter *dict, const char *key, int type, const char *signature, const void *value) {
    // Containers nest like brackets: while a child iterator is open its parent may not be appended
    // to, and they close innermost first. The signature must describe the same type as the type
    // argument, such as "s" with DBUS_TYPE_STRING.
    DBusMessageIter entry, variant;
    dbus.dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    append_string(&entry, key);
    dbus.dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus.dbus_message_iter_append_basic(&variant, type, value);
    dbus.dbus_message_iter_close_container(&entry, &variant);
    dbus.dbus_message_iter_close_container(dict, &entry);
}

// "filters": one filter, "Pictures", of glob patterns in both cases (a(sa(us))).
void append_filters(DBusMessageIter *dict, const char *extensions) {
    // Without extensions the option is left out altogether, so no filter is requested.
    if (!extensions || !*extensions) return;
    DBusMessageIter entry, variant, filters, filter, patterns;
    dbus.dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    append_string(&entry, "filters");
    dbus.dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus.dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus.dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    append_string(&filter, "Pictures");
    dbus.dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
    i64 count = 0;
    // The extensions lie one after another, each ended by a NUL, and an empty one ends the list:
    // "png\0jpg\0\0" gives png, then jpg.
    for (const char *e = extensions; *e && count < FILTER_PATTERNS; e += strlen(e) + 1, count++) {
        if (!x11_plain_extension(e)) continue;
        // The first pass writes the pattern as given and the second in capitals: "png" yields
        // "*.png" and "*.PNG". An extension without lower-case letters appears twice.
        for (int upper = 0; upper < 2; upper++) {
            char pattern[64];
            i64 n = format_text(pattern, sizeof pattern, "*.%s", e);
            // A pattern of 63 characters or more counts as cut off. Leaving the inner loop skips
            // the capitals too, as they would be just as long.
            if (n >= (i64)sizeof pattern - 1) break;
            // Starts after "*." and changes ASCII letters alone, so the result doesn't depend on
            // the locale.
            for (i64 i = 2; upper && i < n; i++)
                if (pattern[i] >= 'a' && pattern[i] <= 'z') pattern[i] = (char)(pattern[i] - 'a' + 'A');
            DBusMessageIter item;
            // In the portal's filter format, 0 marks the string as a glob pattern and 1 as a MIME
            // type.
            dbus_uint32_t glob = 0;
            dbus.dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &item);
            dbus.dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &glob);
            append_string(&item, pattern);
            dbus.dbus_message_iter_close_container(&patterns, &item);
        }
    }
    dbus.dbus_message_iter_close_container(&filter, &patterns);
    dbus.dbus_message_iter_close_container(&filters, &filter);
    dbus.dbus_message_iter_close_container(&variant, &filters);
    dbus.dbus_message_iter_close_container(&entry, &variant);
    dbus.dbus_message_iter_close_container(dict, &entry);
}

// "current_folder" is a byte array with its terminating NUL.
void append_folder(DBusMessageIter *dict, Span folder) {
    // An empty or overlong folder is left out, which leaves the starting place to the chooser.
    if (folder.length <= 0 || folder.length >= PATH_MAX_BYTES) return;
    char text[PATH_MAX_BYTES];
    memcpy(text, folder.pointer, (size_t)folder.length);
    text[folder.length] = 0;
    const char *bytes = text;
    DBusMessageIter entry, variant, array;
    dbus.dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    append_string(&entry, "current_folder");
    dbus.dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "ay", &variant);
    dbus.dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &array);
    // The bound is inclusive so that the NUL is sent too: "/tmp" goes out as five bytes.
    for (i64 i = 0; i <= folder.length; i++) dbus.dbus_message_iter_append_basic(&array, DBUS_TYPE_BYTE, bytes + i);
    dbus.dbus_message_iter_close_container(&variant, &array);
    dbus.dbus_message_iter_close_container(&entry, &variant);
    dbus.dbus_message_iter_close_container(dict, &entry);
}

// Builds the arguments in the order the portal expects: parent window, title, then the a{sv}
// options. The caller owns the message and must unref it.
DBusMessage *chooser_call(const DialogRequest *request, const char *token) {
    DBusMessage *call = dbus.dbus_message_new_method_call(PORTAL_NAME, PORTAL_PATH, CHOOSER_INTERFACE,
                                                          request->save ? "SaveFile" : "OpenFile");
    if (!call) return nullptr;
    char parent[32] = "";
    // Lets the desktop place the chooser over our window. The id is in hexadecimal without 0x:
    // window 0x2a00003 becomes "x11:2a00003". Without a window the string stays empty, meaning no
    // parent.
    if (x11_state.xwindow != None) format_text(parent, sizeof parent, "x11:%lx", (unsigned long)x11_state.xwindow);
    DBusMessageIter args, dict;
    dbus.dbus_message_iter_init_append(call, &args);
    append_string(&args, parent);
    append_string(&args, request->save ? "Save As" : "Open");
    dbus.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    append_entry(&dict, "handle_token", DBUS_TYPE_STRING, "s", &token);
    dbus_bool_t modal = TRUE;
    append_entry(&dict, "modal", DBUS_TYPE_BOOLEAN, "b", &modal);
    append_filters(&dict, request->extensions);
    // The name is offered when saving alone, and copied because a Span carries a length where
    // libdbus needs a terminating NUL.
    if (request->save && request->initial_name.length > 0 && request->initial_name.length < PATH_MAX_BYTES) {
        char name[PATH_MAX_BYTES];
        memcpy(name, request->initial_name.pointer, (size_t)request->initial_name.length);
        name[request->initial_name.length] = 0;
        // A pointer variable is needed here, as &name would be the address of the array and not of
        // a pointer to text.
        const char *text = name;
        append_entry(&dict, "current_name", DBUS_TYPE_STRING, "s", &text);
    }
    append_folder(&dict, request->initial_directory);
    dbus.dbus_message_iter_close_container(&args, &dict);
    return call;
}

// The request object's path the portal will use: the sender's unique name
// without its ':' and with '_' for '.', and the token.
void expected_request_path(DBusConnection *bus, const char *token, char *out, i64 capacity) {
    // For example ":1.42" with token "pellimo1" gives
    // "/org/freedesktop/portal/desktop/request/1_42/pellimo1".
    const char *unique = dbus.dbus_bus_get_unique_name(bus);
    char sender[256] = "";
    i64 n = 0;
    for (const char *c = unique && *unique == ':' ? unique + 1 : ""; *c && n < (i64)sizeof sender - 1; c++)
        sender[n++] = *c == '.' ? '_' : *c;
    sender[n] = 0;
    format_text(out, capacity, "%s/request/%s/%s", PORTAL_PATH, sender, token);
}

void add_response_match(DBusConnection *bus, const char *path) {
    char rule[PATH_MAX_BYTES];
    format_text(rule, sizeof rule, "type='signal',interface='%s',member='Response',path='%s'", REQUEST_INTERFACE,
                path);
    // With no error argument libdbus queues the rule without waiting for an answer. Messages on
    // one connection keep their order, so a rule added before the call also reaches the bus before
    // it.
    dbus.dbus_bus_add_match(bus, rule, nullptr);
}

// The first of the "uris" in the results as a local path; false when the
// answer names no local file (another scheme, a NUL, too long).
bool first_uri_path(DBusMessageIter *results, char *out, i64 capacity) {
    // The iterator must already stand on the second argument of the signal. If that argument is
    // absent the type differs and the answer is refused.
    if (dbus.dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter dict;
    dbus.dbus_message_iter_recurse(results, &dict);
    for (; dbus.dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus.dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant, uris;
        dbus.dbus_message_iter_recurse(&dict, &entry);
        if (dbus.dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        const char *key = nullptr;
        dbus.dbus_message_iter_get_basic(&entry, &key);
        // Moving on from the key puts the iterator on the entry's variant; other keys are passed
        // over.
        if (!key || strcmp(key, "uris") != 0 || !dbus.dbus_message_iter_next(&entry)) continue;
        dbus.dbus_message_iter_recurse(&entry, &variant);
        if (dbus.dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return false;
        dbus.dbus_message_iter_recurse(&variant, &uris);
        // An empty array has no string at its start, so it ends here as well.
        if (dbus.dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return false;
        const char *uri = nullptr;
        // The text belongs to the message, so it has to be converted into out before the caller
        // unrefs that message.
        dbus.dbus_message_iter_get_basic(&uris, &uri);
        if (!uri) return false;
        i64 length = 0;
        return uri_to_path(span_from_cstr(uri), Span{0, ""}, out, capacity, &length) == URI_OK && length > 0;
    }
    return false;
}

enum WaitResult { WAIT_CHOSEN, WAIT_CANCELLED, WAIT_FAILED };

// Serves the window and the bus until the portal answers on request_path.
WaitResult wait_for_response(DBusConnection *bus, const char *request_path, char *out, i64 capacity) {
    int bus_fd = -1;
    dbus.dbus_connection_get_unix_fd(bus, &bus_fd);
    Display *d = x11_state.display;
    for (;;) {
        if (d && x11.XPending(d) > 0) platform_dispatch_events();
        // A timeout of 0 moves pending bytes without blocking; the waiting is left to the poll
        // below, which watches the window too.
        if (!dbus.dbus_connection_read_write(bus, 0) || !dbus.dbus_connection_get_is_connected(bus)) return WAIT_FAILED;
        // The queue is emptied before polling, because a message libdbus has already read no
        // longer makes the socket readable and the poll could sleep on it.
        for (DBusMessage *m; (m = dbus.dbus_connection_pop_message(bus));) {
            const char *path = dbus.dbus_message_get_path(m);
            WaitResult result = WAIT_FAILED;
            bool ours = dbus.dbus_message_is_signal(m, REQUEST_INTERFACE, "Response") && path &&
                        strcmp(path, request_path) == 0;
            if (ours) {
                DBusMessageIter args;
                // Preset to the portal's code for "ended some other way", so a signal without a
                // readable code comes out as WAIT_FAILED. Code 0 is a choice and 1 a cancel.
                dbus_uint32_t code = 2;
                if (dbus.dbus_message_iter_init(m, &args) &&
                    dbus.dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
                    dbus.dbus_message_iter_get_basic(&args, &code);
                    dbus.dbus_message_iter_next(&args);
                }
                // An answer that names no usable local file chooses nothing,
                // as a bad answer of a dialog program does.
                result = WAIT_CANCELLED;
                if (code == 0 && first_uri_path(&args, out, capacity)) result = WAIT_CHOSEN;
                else if (code == 0) log_message("The file chooser's answer was not a usable path\n");
                else if (code != 1) result = WAIT_FAILED;
            }
            // Unrelated messages are released here too, and the loop goes on. Path must not be
            // used after this.
            dbus.dbus_message_unref(m);
            if (ours) return result;
        }
        // revents start at 0, so after a poll interrupted by a signal the checks below see nothing
        // and the loop runs again.
        pollfd fds[2] = {{bus_fd, POLLIN, 0}, {d ? ConnectionNumber(d) : -1, POLLIN, 0}};
        if (poll(fds, d ? 2 : 1, -1) < 0 && errno != EINTR) return WAIT_FAILED;
        // A broken X connection is dropped from the watch, otherwise poll would return at once
        // each time. The wait for the portal's answer continues.
        if (d && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) d = nullptr;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WAIT_FAILED;
    }
}

}  // namespace

// PORTAL_UNAVAILABLE is returned up to the point where the portal has replied to the call; from
// then on a breakdown is PORTAL_FAILED. The answer buffer holds a path when the result is
// PORTAL_CHOSEN.
PortalResult x11_portal_file_dialog(const DialogRequest *request, char *answer, i64 capacity) {
    if (!bind_dbus()) return PORTAL_UNAVAILABLE;
    DBusConnection *bus = open_session_bus();
    if (!bus) return PORTAL_UNAVAILABLE;
    // Raised for each dialog, so successive requests get different tokens and paths.
    static unsigned counter;
    char token[32], request_path[PATH_MAX_BYTES];
    format_text(token, sizeof token, "pellimo%u", ++counter);
    expected_request_path(bus, token, request_path, sizeof request_path);
    // Subscribed before the call: a quick portal may answer before the call returns.
    add_response_match(bus, request_path);

    DBusMessage *call = chooser_call(request, token);
    if (!call) {
        close_bus(bus);
        return PORTAL_UNAVAILABLE;
    }
    DBusError error;
    dbus.dbus_error_init(&error);
    // Without a portal the bus answers at once (or the activation fails within the timeout).
    DBusMessage *reply = dbus.dbus_connection_send_with_reply_and_block(bus, call, CALL_TIMEOUT_MS, &error);
    dbus.dbus_message_unref(call);
    if (!reply) {
        if (dbus.dbus_error_is_set(&error)) dbus.dbus_error_free(&error);
        close_bus(bus);
        return PORTAL_UNAVAILABLE;
    }
    // Portals older than the handle token choose their own path.
    DBusMessageIter args;
    if (dbus.dbus_message_iter_init(reply, &args) &&
        dbus.dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_OBJECT_PATH) {
        const char *handle = nullptr;
        dbus.dbus_message_iter_get_basic(&args, &handle);
        // When the portal reports another path, that one replaces the expected path, since
        // wait_for_response compares paths exactly. The length test keeps a shortened handle from
        // being used.
        if (handle && strcmp(handle, request_path) != 0 && strlen(handle) < sizeof request_path) {
            format_text(request_path, sizeof request_path, "%s", handle);
            add_response_match(bus, request_path);
        }
    }
    dbus.dbus_message_unref(reply);
    WaitResult result = wait_for_response(bus, request_path, answer, capacity);
    close_bus(bus);
    return result == WAIT_CHOSEN ? PORTAL_CHOSEN : result == WAIT_CANCELLED ? PORTAL_CANCELLED : PORTAL_FAILED;
}
