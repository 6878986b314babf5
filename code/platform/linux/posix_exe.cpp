// The running executable's own path.
#include <unistd.h>
#include "platform/linux/posix.h"
#include "platform/platform.h"

Span posix_self_executable_path(void) {
    static char path[PATH_MAX_BYTES];
    static i64 length = -1;
    if (length < 0) {
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        // A truncated link is as useless as none: data files would be looked up
        // in the wrong place.
        length = (n > 0 && n < (ssize_t)sizeof path - 1) ? n : 0;
        path[length] = 0;
    }
    return Span{length, path};
}
