// The test platform's writer of file contents: the system's, except that
// while a size limit is set it writes no further and fails.
#include <cerrno>
#include <unistd.h>

#include "headless.h"
#include "platform/linux/posix.h"

bool posix_write_all(int fd, const u8 *bytes, u64 size) {
    u64 allowed = headless_writable_bytes(size);
    for (u64 left = allowed; left > 0;) {
        ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        left -= (u64)n;
    }
    return allowed == size;
}
