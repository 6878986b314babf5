// The session's requests to end: a logout sends SIGHUP or SIGTERM, a terminal
// SIGINT. The handler only notes the request and writes one byte into a pipe
// the event wait polls; the program ends from its own loop, where it may
// write files.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/posix.h"
#include "platform/platform.h"

static volatile sig_atomic_t g_quit_requested;

// One pipe the event wait polls, for both reasons to wake it: a quit signal
// and a worker that finished. Made on first use by whichever thread comes
// first (a static initialiser runs once even then), and before the signal
// handler can need it.
static const int *wake_pipe(void) {
    static int fds[2] = {-1, -1};
    static const bool made = pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0;
    (void)made;
    return fds;
}

// Safe in a signal handler: write alone, errno kept.
static void wake(int fd) {
    if (fd < 0) return;
    int saved = errno;
    char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
    errno = saved;
}

static int g_signal_wake_fd = -1;

static void note_quit(int) {
    g_quit_requested = 1;
    wake(g_signal_wake_fd);
}

void platform_catch_quit_signals(void) {
    if (g_signal_wake_fd >= 0 || wake_pipe()[1] < 0) return;
    g_signal_wake_fd = wake_pipe()[1];
    struct sigaction action = {};
    action.sa_handler = note_quit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const int signals[] = {SIGTERM, SIGHUP, SIGINT};
    for (int s : signals) sigaction(s, &action, nullptr);
}

int posix_wake_fd(void) { return wake_pipe()[0]; }

void platform_wake_event_wait(void) { wake(wake_pipe()[1]); }

void posix_drain_wake(void) {
    int fd = wake_pipe()[0];
    char bytes[64];
    while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool platform_quit_requested(void) { return g_quit_requested != 0; }
