// The open and save dialogs on Linux: the desktop portal's chooser when the
// session has one (x11_portal.cpp), else the first of zenity or kdialog on
// PATH, started directly with an argument vector (never through a shell), its
// answer read from its standard output. While it runs, the X connection keeps
// being serviced, so the window is repainted on exposure and the window
// manager's pings are answered; the input handler drops input events because
// the caller has marked the dialog open.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/log.h"
#include "platform/paths.h"
#include "x11_internal.h"

extern char **environ;

// Extensions reach the chooser inside a pattern, so only plain name characters
// are passed on: anything else could change what the pattern means.
bool x11_plain_extension(const char *e) {
    if (!*e) return false;
    for (; *e; e++) {
        char c = *e;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '+';
        if (!ok) return false;
    }
    return true;
}

namespace {

enum : i64 { DIALOG_OUTPUT_LIMIT = 0x100000, FILTER_LIMIT = 1024, MAX_ARGUMENTS = 16 };

// Arguments live in the frame arena until the next loop turn.
struct Arguments {
    char *items[MAX_ARGUMENTS + 1];
    i32 count;
    bool failed;
};

void add_argument(Arguments *args, Span a, Span b = Span{0, nullptr}) {
    Span parts[] = {a, b.pointer ? b : Span{0, ""}, Span{0, nullptr}};
    Span joined = join_path(frame_arena(), parts);
    if (!joined.pointer || args->count == MAX_ARGUMENTS) {
        args->failed = true;
        return;
    }
    args->items[args->count++] = (char *)joined.pointer;
    args->items[args->count] = nullptr;
}


// How an extension is written into the filter: as the description shows it,
// or as patterns that also match the names cameras and other systems write
// in upper or mixed case (GTK's patterns take bracket sets, KDE's filters
// already ignore case but are given both spellings).
enum PatternKind { SHOWN_DOT, GLOB_ANY_CASE, GLOB_BOTH_CASES };

i64 write_extension(char *out, i64 capacity, const char *e, PatternKind kind) {
    i64 n = 0;
    auto put = [&](char c) {
        if (n + 1 < capacity) out[n] = c;
        n++;
    };
    auto put_text = [&](const char *t) {
        for (; *t; t++) put(*t);
    };
    auto other_case = [](char c) -> char {
        if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
        return c;
    };
    switch (kind) {
    case SHOWN_DOT: put('.'); put_text(e); break;
    case GLOB_ANY_CASE:
        put_text("*.");
        for (const char *c = e; *c; c++) {
            if (other_case(*c) == *c) {
                put(*c);
                continue;
            }
            put('[');
            put(*c);
            put(other_case(*c));
            put(']');
        }
        break;
    case GLOB_BOTH_CASES:
        put_text("*.");
        put_text(e);
        put(' ');
        put_text("*.");
        for (const char *c = e; *c; c++) put(other_case(*c));
        break;
    }
    if (n < capacity) out[n] = 0;
    return n;
}

// Appends each usable extension in the given form, separated by spaces,
// while the text stays below limit bytes; whole extensions only.
void append_extensions(char *out, i64 *used, i64 limit, const char *list, PatternKind kind) {
    bool first = true;
    for (const char *e = list; e && *e; e += strlen(e) + 1) {
        if (!x11_plain_extension(e)) continue;
        i64 need = (first ? 0 : 1) + write_extension(nullptr, 0, e, kind);
        if (*used + need >= limit) return;
        if (!first) out[(*used)++] = ' ';
        *used += write_extension(out + *used, limit - *used, e, kind);
        first = false;
    }
}

// "description | patterns" for zenity, "patterns|description" for kdialog;
// empty when no extension is usable. The first half takes at most half of
// the block, so the separator and the second half always have room.
Span build_filter(const char *extensions, bool kde) {
    char *out = (char *)arena_alloc(frame_arena(), FILTER_LIMIT);
    if (!out) return Span{0, nullptr};
    i64 used = 0;
    out[0] = 0;
    append_extensions(out, &used, FILTER_LIMIT / 2, extensions, kde ? GLOB_BOTH_CASES : SHOWN_DOT);
    if (used == 0) return Span{0, out};
    used += format_text(out + used, FILTER_LIMIT - used, "%s", kde ? "|" : " | ");
    append_extensions(out, &used, FILTER_LIMIT, extensions, kde ? SHOWN_DOT : GLOB_ANY_CASE);
    return Span{used, out};
}

// The initial directory and name as one path; a directory alone keeps its
// trailing '/' so the chooser opens it rather than proposing it as a name.
Span initial_path(const DialogRequest *request) {
    Span dir = request->initial_directory, name = request->initial_name;
    if (dir.length <= 0 && name.length <= 0) return Span{0, ""};
    bool slash = dir.length > 0 && dir.pointer[dir.length - 1] != '/';
    Span parts[] = {dir.length > 0 ? dir : Span{0, ""}, slash ? SPAN_LITERAL("/") : Span{0, ""},
                    name.length > 0 ? name : Span{0, ""}, Span{0, nullptr}};
    return join_path(frame_arena(), parts);
}

void zenity_arguments(Arguments *args, const DialogRequest *request) {
    add_argument(args, SPAN_LITERAL("--file-selection"));
    add_argument(args, request->save ? SPAN_LITERAL("--title=Save As") : SPAN_LITERAL("--title=Open"));
    // Tied to the window (zenity 4 dropped --attach); zenity before 3.91 asks
    // before overwriting only when told to, later ones accept the flag and always ask.
    add_argument(args, SPAN_LITERAL("--modal"));
    if (request->save) {
        add_argument(args, SPAN_LITERAL("--save"));
        add_argument(args, SPAN_LITERAL("--confirm-overwrite"));
    }
    Span start = initial_path(request);
    if (start.length > 0) add_argument(args, SPAN_LITERAL("--filename="), start);
    Span filter = build_filter(request->extensions, false);
    if (filter.length > 0) add_argument(args, SPAN_LITERAL("--file-filter="), filter);
}

void kdialog_arguments(Arguments *args, const DialogRequest *request) {
    add_argument(args, request->save ? SPAN_LITERAL("--getsavefilename") : SPAN_LITERAL("--getopenfilename"));
    // A start path that looks like an option must not be read as one.
    Span start = initial_path(request);
    if (start.length == 0) start = SPAN_LITERAL(".");
    add_argument(args, start.pointer[0] == '-' ? SPAN_LITERAL("./") : Span{0, ""}, start);
    Span filter = build_filter(request->extensions, true);
    if (filter.length > 0) add_argument(args, filter);
    add_argument(args, SPAN_LITERAL("--title"));
    add_argument(args, request->save ? SPAN_LITERAL("Save As") : SPAN_LITERAL("Open"));
    // kdialog asks before overwriting on its own; --attach makes it the window's.
    if (x11_state.xwindow != None) {
        char id[32];
        i64 n = format_text(id, sizeof id, "%lu", (unsigned long)x11_state.xwindow);
        add_argument(args, SPAN_LITERAL("--attach"));
        add_argument(args, Span{n, id});
    }
}

struct Chooser {
    const char *name;
    void (*arguments)(Arguments *args, const DialogRequest *request);
};
const Chooser choosers[] = {{"zenity", zenity_arguments}, {"kdialog", kdialog_arguments}};

// Only absolute PATH entries are searched: an empty or relative entry would
// run whatever sits in the working directory.
bool find_on_path(const char *name, char *out) {
    Span path = platform_environment("PATH");
    if (path.length <= 0) path = SPAN_LITERAL("/usr/local/bin:/usr/bin:/bin");
    for (i64 at = 0; at <= path.length;) {
        i64 end = at;
        while (end < path.length && path.pointer[end] != ':') end++;
        i64 dir_length = end - at;
        if (dir_length > 0 && path.pointer[at] == '/' &&
            dir_length + 2 + (i64)strlen(name) < PATH_MAX_BYTES) {
            format_text(out, PATH_MAX_BYTES, "%.*s/%s", (int)dir_length, path.pointer + at, name);
            struct stat info;
            if (stat(out, &info) == 0 && S_ISREG(info.st_mode) && access(out, X_OK) == 0) return true;
        }
        at = end + 1;
    }
    return false;
}

// Starts the chooser with its standard output on a pipe; -1 on failure.
pid_t spawn_chooser(const char *program, char *const *argv, int *read_end) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return -1;
    }
    *read_end = fds[0];
    return pid;
}

void service_window_system(Display *d) {
    if (d && x11.XPending(d) > 0) platform_dispatch_events();
}

// Reads the chooser's output until it closes it, keeping at most limit bytes;
// the rest is drained so the chooser is never left blocked on a full pipe.
i64 read_answer(int fd, char *buffer, i64 limit, bool *overflow) {
    i64 used = 0;
    *overflow = false;
    Display *d = x11_state.display;
    for (;;) {
        service_window_system(d);
        pollfd fds[2] = {{fd, POLLIN, 0}, {d ? ConnectionNumber(d) : -1, POLLIN, 0}};
        if (poll(fds, d ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return used;
        }
        // A connection the server has dropped is no longer polled, or poll would spin.
        if (d && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) d = nullptr;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
        char discard[4096];
        bool keep = used < limit;
        ssize_t n = keep ? read(fd, buffer + used, (size_t)(limit - used)) : read(fd, discard, sizeof discard);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return used;
        if (keep) used += n;
        else *overflow = true;
    }
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The answer as a path list: the path, its NUL, one more NUL. An answer that
// does not fit leaves the list empty.
void write_path_list(const DialogRequest *request, i64 limit, const char *text, i64 length) {
    if (length > 0 && text[length - 1] == '\n') length--;
    if (length == 0) return;
    if (memchr(text, 0, (size_t)length) || length + 2 > limit) {
        log_message("The file chooser's answer was not a usable path\n");
        return;
    }
    memcpy(request->output, text, (size_t)length);
    request->output[length] = 0;
    request->output[length + 1] = 0;
}

}  // namespace

i32 platform_ask(WindowRecord *, Span question) {
    char *program = (char *)arena_alloc(frame_arena(), PATH_MAX_BYTES);
    if (!program) return DIALOG_FAILED;
    bool zenity = find_on_path("zenity", program);
    if (!zenity && !find_on_path("kdialog", program)) {
        log_message("No dialog program found: install zenity or kdialog\n");
        return DIALOG_NO_CHOOSER;
    }
    Arguments args = {};
    if (zenity) {
        add_argument(&args, SPAN_LITERAL("zenity"));
        add_argument(&args, SPAN_LITERAL("--question"));
        add_argument(&args, SPAN_LITERAL("--title=Pellimo"));
        add_argument(&args, SPAN_LITERAL("--text="), question);
    } else {
        add_argument(&args, SPAN_LITERAL("kdialog"));
        add_argument(&args, SPAN_LITERAL("--title"), SPAN_LITERAL("Pellimo"));
        add_argument(&args, SPAN_LITERAL("--yesno"), question);
    }
    if (args.failed) return DIALOG_NO_MEMORY;
    int fd = -1;
    pid_t pid = spawn_chooser(program, args.items, &fd);
    if (pid < 0) return DIALOG_FAILED;
    // Nothing of the output is wanted; reading it keeps the window served meanwhile.
    char discard[256];
    bool overflow = false;
    read_answer(fd, discard, sizeof discard, &overflow);
    close(fd);
    int code = wait_for(pid);
    return code == 0 ? DIALOG_YES : code == 1 ? DIALOG_NO : DIALOG_FAILED;
}

i32 platform_file_dialog(WindowRecord *, const DialogRequest *request) {
    if (!request || !request->output || request->output_capacity < 2) return DIALOG_FAILED;
    request->output[0] = request->output[1] = 0;
    i64 limit = request->output_capacity < DIALOG_OUTPUT_LIMIT ? request->output_capacity : DIALOG_OUTPUT_LIMIT;
    if (request->capacity > 0 && request->capacity < limit) limit = request->capacity;
    char *answer = (char *)arena_alloc(frame_arena(), (u64)limit);
    char *program = (char *)arena_alloc(frame_arena(), PATH_MAX_BYTES);
    if (!answer || !program) return DIALOG_NO_MEMORY;

    switch (x11_portal_file_dialog(request, answer, limit)) {
        case PORTAL_CHOSEN: write_path_list(request, limit, answer, (i64)strlen(answer)); return DIALOG_OK;
        case PORTAL_CANCELLED: return DIALOG_OK;
        case PORTAL_FAILED: log_message("The desktop's file chooser failed\n"); return DIALOG_FAILED;
        case PORTAL_UNAVAILABLE: break;
    }
    const Chooser *chooser = nullptr;
    for (const Chooser &c : choosers)
        if (!chooser && find_on_path(c.name, program)) chooser = &c;
    if (!chooser) {
        log_message("No file chooser found: install zenity or kdialog\n");
        return DIALOG_NO_CHOOSER;
    }
    Arguments args = {};
    add_argument(&args, span_from_cstr(chooser->name));
    chooser->arguments(&args, request);
    if (args.failed) return DIALOG_NO_MEMORY;

    int fd = -1;
    pid_t pid = spawn_chooser(program, args.items, &fd);
    if (pid < 0) {
        log_message("The file chooser %s could not be started\n", program);
        return DIALOG_FAILED;
    }
    bool overflow = false;
    i64 length = read_answer(fd, answer, limit, &overflow);
    close(fd);
    int code = wait_for(pid);
    if (code == 1) return DIALOG_OK;  // cancelled
    if (code != 0) {
        log_message("The file chooser %s failed (exit %d)\n", chooser->name, code);
        return DIALOG_FAILED;
    }
    if (overflow) log_message("The file chooser's answer was longer than %lld bytes\n", (long long)limit);
    else write_path_list(request, limit, answer, length);
    return DIALOG_OK;
}
