// The monotonic clock.
#include <time.h>
#include "platform/platform.h"

// Monotonic seconds and nanoseconds become whole microseconds: 2 s and 1500 ns give 2000001.
i64 platform_microseconds(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (i64)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}
