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
static int g_quit_pipe[2] = {-1, -1};

static void note_quit(int) {
    int saved = errno;
    g_quit_requested = 1;
    if (g_quit_pipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(g_quit_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void platform_catch_quit_signals(void) {
    if (g_quit_pipe[0] >= 0 || pipe2(g_quit_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action = {};
    action.sa_handler = note_quit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const int signals[] = {SIGTERM, SIGHUP, SIGINT};
    for (int s : signals) sigaction(s, &action, nullptr);
}

int posix_quit_signal_fd(void) { return g_quit_pipe[0]; }

// Made on first use by whichever thread comes first; a static initialiser is
// run once even then.
static const int *wake_pipe(void) {
    static int fds[2] = {-1, -1};
    static const bool made = pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0;
    (void)made;
    return fds;
}

int posix_wake_fd(void) { return wake_pipe()[0]; }

void platform_wake_event_wait(void) {
    int fd = wake_pipe()[1];
    if (fd < 0) return;
    char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);  // a full pipe already wakes the wait
    (void)ignored;
}

void posix_drain_wake(void) {
    int fd = wake_pipe()[0];
    char bytes[64];
    while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool platform_quit_requested(void) { return g_quit_requested != 0; }
