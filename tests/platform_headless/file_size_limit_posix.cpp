// The file-size limit of POSIX systems: the write that passes it fails with
// EFBIG once the signal it would raise is ignored.
#include <signal.h>
#include <sys/resource.h>

#include "headless.h"

static rlimit g_saved;
static void (*g_previous)(int);

HeadlessFileSizeLimit::HeadlessFileSizeLimit(i64 bytes) : active(false) {
    if (getrlimit(RLIMIT_FSIZE, &g_saved) != 0) return;
    g_previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = {(rlim_t)bytes, g_saved.rlim_max};
    active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!active) signal(SIGXFSZ, g_previous);
}

HeadlessFileSizeLimit::~HeadlessFileSizeLimit() {
    if (!active) return;
    setrlimit(RLIMIT_FSIZE, &g_saved);
    signal(SIGXFSZ, g_previous);
}
