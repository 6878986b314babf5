// The writer of file contents.
#include <cerrno>
#include <unistd.h>

#include "platform/linux/posix.h"

// Repeats write until every byte is out, resuming after short or interrupted writes; a failure may
// leave part written.
bool posix_write_all(int fd, const u8 *bytes, u64 size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= (u64)n;
    }
    return true;
}
